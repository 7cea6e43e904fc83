#pragma once

// The one place that knows every class of the app with class-level state. The program calls
// reset() at start and every test fixture calls it, so a class added here is clean everywhere.
class AppState {
public:
    static void reset();
};
