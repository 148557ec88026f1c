// A stand-in for Android's Intent that records what it is asked (same public constants).
package android.content;

import com.skarvel.test.Calls;

public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";

    private final int id;

    public Intent() {
        id = Calls.nextId();
        Calls.record("new " + this + "()");
    }

    public Intent setAction(String action) {
        Calls.record(this + ".setAction(" + action + ")");
        return this;
    }

    public Intent setType(String type) {
        Calls.record(this + ".setType(" + type + ")");
        return this;
    }

    public Intent putExtra(String name, String value) {
        Calls.record(this + ".putExtra(" + name + ", " + Calls.quote(value) + ")");
        return this;
    }

    // Overloads a String also fits: the bridge must pick putExtra(String, String).
    public Intent putExtra(String name, CharSequence value) {
        Calls.record(this + ".putExtra(CharSequence)");
        return this;
    }

    public Intent putExtra(String name, int value) {
        Calls.record(this + ".putExtra(int)");
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent();
        Calls.record("Intent.createChooser(" + target + ", " + Calls.quote(title) + ") = " + chooser);
        return chooser;
    }

    @Override
    public String toString() { return "Intent#" + id; }
}
