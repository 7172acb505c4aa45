#include <hesk/erroridexception.h>
#include <hesk/heskinitialize.h>
#include <hesk/hkapplication.h>
#include <hesk/hkapplicationmanager.h>

#include <map>
#include <string>

namespace {

std::map<std::string, HKApplication*>& applications() {
    static auto* registered = new std::map<std::string, HKApplication*>();
    return *registered;
}

} // namespace

HKInterface* HKApplicationManager::getApplication(const char* name) {
    hesk::initialize();
    if (name == nullptr) {
        return nullptr;
    }
    auto found = applications().find(name);
    return found != applications().end() ? found->second->getInterface() : nullptr;
}

void HKApplicationManager::add(HKApplication* application) {
    if (!applications().emplace(application->getName(), application).second) {
        hesk::throwError(hesk::messages::DuplicateApplication, application->getName());
    }
}

void HKApplicationManager::remove(HKApplication* application) {
    auto found = applications().find(application->getName());
    if (found != applications().end() && found->second == application) {
        applications().erase(found);
    }
}
