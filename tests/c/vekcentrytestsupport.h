// Test helpers for C entries: owning handles that release through the
// peer, arguments from short specifications, and entries built from them.
#pragma once

#include "base/impltestsupport.h"
#include "base/vekarg.h"
#include "base/vekargstruct.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekcentry.h"
#include "c/vekcfunctionentry.h"

#include <gtest/gtest.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace centry_test {

using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;

template <class T> struct Release {
    void operator()(T* object) const {
        if (object != nullptr) {
            object->freeReference();
        }
    }
};
// Holds the creator's reference of a data-model object.
template <class T> using Ptr = std::unique_ptr<T, Release<T>>;

using OwnedArray = std::unique_ptr<qvArray, void (*)(qvArray*)>;
inline OwnedArray own(qvArray* array) {
    return OwnedArray(array, qvDestroyArray);
}

// "name" (int16 input), "name:type" or "name:type:out" / ":inout"; the
// type "const" makes an int16 constant.
inline Ptr<VekArg> arg(const std::string& spec) {
    std::string name = spec;
    std::string type = "int16";
    std::string io;
    if (std::size_t const colon = spec.find(':'); colon != std::string::npos) {
        name = spec.substr(0, colon);
        type = spec.substr(colon + 1);
        if (std::size_t const second = type.find(':'); second != std::string::npos) {
            io = type.substr(second + 1);
            type = type.substr(0, second);
        }
    }
    VekArg* made = type == "const"
                       ? ZMK_CORE::createVekConstantArgFromTypeString(name, "int16", 3, 0)
                       : ZMK_CORE::createVekArgFromTypeString(name, type);
    EXPECT_NE(made, nullptr) << spec;
    if (made != nullptr && io == "out") {
        made->setIOType(Argument::ZMK_IO_OUTPUT);
    } else if (made != nullptr && io == "inout") {
        made->setIOType(Argument::ZMK_IO_INPUT_OUTPUT);
    }
    return Ptr<VekArg>(made);
}

// Takes over an argument made elsewhere.
template <class A> Ptr<VekArg> adopt(A* made) {
    return Ptr<VekArg>(made);
}

inline void addConceptual(VekCEntry& entry, const std::vector<std::string>& specs) {
    for (const std::string& spec : specs) {
        entry.addConceptualArg(arg(spec).get());
    }
}

inline CImplementation& cImpl(VekCEntry& entry) {
    auto* impl = dynamic_cast<CImplementation*>(entry.getImplementation());
    EXPECT_NE(impl, nullptr);
    return *impl;
}

inline void setReturn(VekCEntry& entry, const std::string& spec) {
    Ptr<VekArg> const ret = arg(spec);
    cImpl(entry).setReturn(ret.get());
}

inline void addImplArgs(VekCEntry& entry, const std::vector<std::string>& specs) {
    for (const std::string& spec : specs) {
        cImpl(entry).addArgument(arg(spec).get());
    }
}

// A function entry of the conceptual arguments ("name:type[:out]") whose C
// implementation `implName`, declared in `header`, returns `returnSpec`
// (nothing for null) and takes the arguments.
inline Ptr<VekCFunctionEntry> functionEntry(const char* key,
                                            const std::vector<std::string>& conceptual,
                                            const char* implName, const std::string& header,
                                            const char* returnSpec,
                                            const std::vector<Ptr<VekArg>>& implArgs) {
    Ptr<VekCFunctionEntry> entry(new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, key));
    addConceptual(*entry, conceptual);
    CImplementation& impl = cImpl(*entry);
    impl.setName(implName);
    impl.setDeclarationFile(header.c_str());
    if (returnSpec != nullptr) {
        setReturn(*entry, returnSpec);
    }
    for (const Ptr<VekArg>& implArg : implArgs) {
        impl.addArgument(implArg.get());
    }
    return entry;
}

// An input argument of the structure Pair { double first; double second; },
// passed by pointer.
inline Ptr<VekArg> pairArgument(const char* name) {
    auto* pair = new EmbeddedTypeSystem::StructType("Pair");
    using Numeric = EmbeddedTypeSystem::NumericType;
    pair->addElement("first", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    pair->addElement("second", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    Ptr<VekArg> packed(new ZMK_CORE::VekArgStruct(name, Argument::ZMK_IO_INPUT, pair));
    packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    return packed;
}

// Packs the conceptual arguments into the fields of the Pair argument.
inline void packIntoPair(VekCEntry& entry, const char* name, const char* first,
                         const char* second) {
    qvArray packing =
        qvArray::cellRow({qvArray::string(name),
                          qvArray::cellRow({qvArray::string("first"), qvArray::string(first),
                                            qvArray::string("second"), qvArray::string(second)})});
    cImpl(entry).setStructPackingMapProp(&packing);
}

// A valid entry: key "fcn", implementation "fcn" returning int16 y1 from
// u1 and u2.
inline Ptr<VekCEntry> validEntry() {
    Ptr<VekCEntry> entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    addConceptual(*entry, {"y1:int16:out", "u1", "u2"});
    cImpl(*entry).setName("fcn");
    setReturn(*entry, "y1:int16:out");
    addImplArgs(*entry, {"u1", "u2"});
    return entry;
}

// A diagnostic as its message name ("Ferrovane:vek:" taken off) followed by
// its arguments' texts; empty for none.
using Described = std::vector<std::string>;

inline std::string shortName(const std::string& identifier) {
    const std::string prefix = "Ferrovane:vek:";
    return identifier.compare(0, prefix.size(), prefix) == 0 ? identifier.substr(prefix.size())
                                                             : identifier;
}

inline Described describe(const tvsvDiagnosticImpl* diagnostic) {
    Described described;
    if (diagnostic != nullptr) {
        described.push_back(shortName(diagnostic->identifier()));
        for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
            described.push_back(argument.text());
        }
    }
    return described;
}

// What a statement throws, described the same way.
inline Described thrownBy(const std::function<void()>& statement) {
    impl_test::Raised const raised = impl_test::raisedBy(statement);
    if (raised.identifier.empty()) {
        return {};
    }
    Described described{shortName(raised.identifier)};
    described.insert(described.end(), raised.arguments.begin(), raised.arguments.end());
    return described;
}

// isValid's answer, also when validation throws.
inline Described validation(VekCEntry& entry) {
    Described described;
    Described const thrown = thrownBy([&] { described = describe(entry.isValid().get()); });
    return thrown.empty() ? described : thrown;
}

} // namespace centry_test
