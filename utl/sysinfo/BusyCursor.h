#pragma once

// Shows the wait cursor while gathering runs. Nested guards share one cursor: the outermost
// guard sets it and only its end restores the cursor that was there before.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // How many guards are alive (for tests).
    static int Depth();
};
