// What the stand-in Android classes were asked, one line per call, for the JNI tests to read.
package com.skarvel.test;

import java.util.ArrayList;
import java.util.List;

public final class Calls {
    private static final List<String> lines = new ArrayList<>();
    private static int ids = 0;

    private Calls() {}

    public static synchronized void record(String line) { lines.add(line); }

    // Every line since the last drain, joined by line breaks; forgets them and restarts the ids.
    public static synchronized String drain() {
        String all = String.join("\n", lines);
        lines.clear();
        ids = 0;
        return all;
    }

    public static synchronized int nextId() { return ++ids; }

    // A string as a literal shows it: quotes, and a line break as \n.
    public static String quote(CharSequence s) {
        return "\"" + s.toString().replace("\\", "\\\\").replace("\n", "\\n") + "\"";
    }

    // ---- Probes for the bridge's own tests ----
    public static String echo(String s) { return s; }
    public static long[] reversed(long[] a) {
        long[] r = new long[a.length];
        for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i];
        return r;
    }
    public static long widened(long x) { return x * 2; }
    public static boolean not(boolean b) { return !b; }
    public static double half(double d) { return d / 2; }
    public static boolean isNull(Object o) { return o == null; }
    public static int threadIsNamed(String name) { return Thread.currentThread().getName().equals(name) ? 1 : 0; }
    public static void fail(String why) { throw new IllegalStateException(why); }
    public static String which(Object o) { return "Object"; }
    public static String which(CharSequence s) { return "CharSequence"; }
    public static String which(String s) { return "String"; }
}
