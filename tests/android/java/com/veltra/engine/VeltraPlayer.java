// A stand-in for the engine's Android player class: its static currentActivity.
package com.veltra.engine;

import android.app.Activity;

public class VeltraPlayer {
    public static Activity currentActivity = new Activity();
}
