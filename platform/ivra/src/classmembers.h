// What a class holds once its members are declared.
#pragma once

#include <ivra/cosclass.h>
#include <ivra/cosmethodinfo.h>
#include <ivra/cospropertyinfo.h>

#include <memory>
#include <string>
#include <vector>

namespace ivra {

struct COSClass::Members {
    struct Superclass {
        std::string name;
        bool inheritMembers;
        bool isAbstractBase;
        bool allowsHeterogeneousArrays;
    };

    bool isScriptClass = false;
    std::vector<Superclass> superclasses;
    std::vector<std::unique_ptr<COSPropertyInfo>> properties;
    // Methods and constructors in declaration order.
    std::vector<std::unique_ptr<COSMethodInfo>> methods;
    // Methods declared by name only; their bodies come from the host.
    std::vector<std::string> methodNames;
    // Stored properties of script classes: name and default value.
    std::vector<std::pair<std::string, qvArray>> storedDefaults;
};

} // namespace ivra
