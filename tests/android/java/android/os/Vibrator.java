// A stand-in for Android's vibrator service that records its calls.
package android.os;

import com.skarvel.test.Calls;
import java.util.Arrays;

public class Vibrator {
    public void vibrate(long milliseconds) { Calls.record("Vibrator.vibrate(" + milliseconds + ")"); }

    public void vibrate(long[] pattern, int repeat) {
        if (repeat >= pattern.length) throw new ArrayIndexOutOfBoundsException("repeat " + repeat);
        Calls.record("Vibrator.vibrate(" + Arrays.toString(pattern) + ", " + repeat + ")");
    }

    public void cancel() { Calls.record("Vibrator.cancel()"); }
}
