// The process-wide directory of applications of the older object system.
#pragma once

class HKApplication;
class HKInterface;

class HKApplicationManager {
public:
    // The interface of the registered application of that name (its object
    // is the HKApplication), or null. The application "embedded" of the
    // embedded types is always there.
    static HKInterface* getApplication(const char* name);

private:
    friend class HKApplication;
    static void add(HKApplication* application);
    static void remove(HKApplication* application);
};
