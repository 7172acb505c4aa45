#include <hesk/embeddedtypevalues.h>
#include <hesk/erroridexception.h>
#include <hesk/heskinitialize.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hktyperepository.h>
#include <hesk/stringvectortype.h>

#include <map>
#include <string>

namespace {

using TypeMap = std::map<std::string, const HKDataType*>;

void add(TypeMap& types, const HKDataType* type) {
    if (!types.emplace(type->getName(), type).second) {
        hesk::throwError(hesk::messages::DuplicateType, type->getName());
    }
}

TypeMap& types() {
    static TypeMap* registered = [] {
        auto* map = new TypeMap();
        const HKDataType* const basicTypes[] = {
            StringType::getType(),      DoubleType::getType(),
            Int32Type::getType(),       BooleanDataType::getType(),
            QvArrayType::getType(),     QvArrayType::getKorlanArrayType(),
            HKInterfaceType::getType(), StringVectorType::getType()};
        for (const HKDataType* type : basicTypes) {
            add(*map, type);
        }
        for (const HKDataType* type : EmbeddedTypeDataType::all()) {
            add(*map, type);
        }
        return map;
    }();
    return *registered;
}

} // namespace

const HKDataType* HKTypeRepository::getType(const char* name, bool errorIfMissing) {
    hesk::initialize();
    if (name != nullptr) {
        auto found = types().find(name);
        if (found != types().end()) {
            return found->second;
        }
    }
    if (errorIfMissing) {
        hesk::throwError(hesk::messages::UnknownType, name != nullptr ? name : "");
    }
    return nullptr;
}

void HKTypeRepository::addType(const HKDataType* type) {
    if (type != nullptr) {
        add(types(), type);
    }
}
