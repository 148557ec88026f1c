// A stand-in for the running Android activity: starts intents and hands out system services.
package android.app;

import android.content.Intent;
import android.os.Vibrator;
import com.skarvel.test.Calls;

public class Activity {
    public void startActivity(Intent intent) { Calls.record("Activity.startActivity(" + intent + ")"); }

    public Object getSystemService(String name) {
        Calls.record("Activity.getSystemService(" + name + ")");
        return "vibrator".equals(name) ? new Vibrator() : null;
    }
}
