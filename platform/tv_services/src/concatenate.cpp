#include "builtins.h"

#include <tv_services/exception.h>
#include <tv_services/tvsvmessages.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tvsv_builtins {

namespace {

[[noreturn]] void classMismatch(const qvArray& a, const qvArray& b) {
    tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::VertcatClasses,
                                                   {a.className(), b.className()}));
}

// The host's class of joined numbers: the leftmost integer class, else char,
// else single, else logical when all are logical, else double.
qvClassID numberClass(const std::vector<const qvArray*>& parts) {
    for (const qvArray* part : parts) {
        if (qvClassIDIsInteger(part->classID())) {
            return part->classID();
        }
    }
    const auto any = [&](qvClassID id) {
        return std::any_of(parts.begin(), parts.end(),
                           [id](const qvArray* p) { return p->classID() == id; });
    };
    if (any(qvCHAR_CLASS)) {
        return qvCHAR_CLASS;
    }
    if (any(qvSINGLE_CLASS)) {
        return qvSINGLE_CLASS;
    }
    const bool allLogical = std::all_of(parts.begin(), parts.end(), [](const qvArray* p) {
        return p->classID() == qvLOGICAL_CLASS;
    });
    return allLogical ? qvLOGICAL_CLASS : qvDOUBLE_CLASS;
}

// The class names an object array is an instance of, nearest first.
std::vector<std::string> lineage(const qvArray& array) {
    std::vector<std::string> names{array.className()};
    if (!array.classAncestors().empty()) {
        names.insert(names.end(), array.classAncestors().begin(), array.classAncestors().end());
        return names;
    }
    if (const qvObject* object = array.objectAt(0)) {
        std::vector<std::string> objectNames{object->className() ? object->className() : ""};
        const std::vector<std::string> ancestors = object->ancestorClassNames();
        objectNames.insert(objectNames.end(), ancestors.begin(), ancestors.end());
        const auto own = std::find(objectNames.begin(), objectNames.end(), array.className());
        if (own != objectNames.end()) {
            return std::vector<std::string>(own, objectNames.end());
        }
    }
    return names;
}

// Objects of different classes share an array only as heterogeneous objects
// of their nearest common class.
std::vector<std::string> commonObjectClass(const std::vector<const qvArray*>& parts) {
    const qvArray& first = *parts.front();
    std::vector<std::string> names = lineage(first);
    const auto different = std::find_if(parts.begin(), parts.end(), [&](const qvArray* p) {
        return p->className() != first.className();
    });
    if (different == parts.end()) {
        return names;
    }
    for (const qvArray* part : parts) {
        if (!part->isA(qvHeterogeneousMixinClassName)) {
            classMismatch(first, **different);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == qvHeterogeneousMixinClassName) {
            break;
        }
        const bool shared = std::all_of(parts.begin(), parts.end(),
                                        [&](const qvArray* p) { return p->isA(names[i]); });
        if (shared) {
            return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(i),
                                            names.end());
        }
    }
    classMismatch(first, **different);
}

enum class Kind { Numbers, Cells, Structs, Objects };

Kind kindOf(const qvArray& a) {
    if (a.hasNumbers()) {
        return Kind::Numbers;
    }
    if (a.isCell()) {
        return Kind::Cells;
    }
    if (a.isStruct()) {
        return Kind::Structs;
    }
    return Kind::Objects;
}

} // namespace

qvArray concatenate(const std::vector<qvArray>& parts, bool vertical) {
    std::vector<const qvArray*> joined;
    for (const qvArray& part : parts) {
        if (!part.isEmpty()) {
            joined.push_back(&part);
        }
    }
    if (joined.empty()) {
        return parts.empty() ? qvArray() : parts.front();
    }
    if (joined.size() == 1) {
        return *joined.front();
    }
    const qvArray& first = *joined.front();
    const Kind kind = kindOf(first);
    for (const qvArray* part : joined) {
        if (kindOf(*part) != kind ||
            (!part->hasNumbers() && !part->isCell() && !part->isStruct() && !part->isObject())) {
            classMismatch(first, *part);
        }
        if ((vertical ? part->cols() : part->rows()) != (vertical ? first.cols() : first.rows())) {
            tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::VertcatDimensions));
        }
    }

    std::size_t rows = vertical ? 0 : first.rows();
    std::size_t cols = vertical ? first.cols() : 0;
    for (const qvArray* part : joined) {
        (vertical ? rows : cols) += vertical ? part->rows() : part->cols();
    }

    qvArray result;
    switch (kind) {
    case Kind::Numbers:
        result = qvArray::numeric(numberClass(joined), rows, cols);
        break;
    case Kind::Cells:
        result = qvArray::cell(rows, cols);
        break;
    case Kind::Structs:
        for (const qvArray* part : joined) {
            const std::vector<std::string>& names = part->fieldNames();
            const bool same = names.size() == first.numFields() &&
                              std::all_of(names.begin(), names.end(),
                                          [&](const std::string& n) { return first.hasField(n); });
            if (!same) {
                tvsvThrowMessage(tvsvMessageID::fromIdentifier(tvsvMessages::VertcatFields));
            }
        }
        result = qvArray::structArray(rows, cols, first.fieldNames());
        break;
    case Kind::Objects: {
        const std::vector<std::string> names = commonObjectClass(joined);
        result = qvArray::objectArray(rows, cols, names.front(),
                                      std::vector<std::string>(names.begin() + 1, names.end()));
        break;
    }
    }

    const std::size_t elementSize = qvClassIDElementSize(result.classID());
    unsigned char* resultBytes =
        kind == Kind::Numbers ? static_cast<unsigned char*>(result.mutableData()) : nullptr;
    std::size_t offset = 0; // first row (vertical) or column of the part
    for (const qvArray* part : joined) {
        const bool sameClass = kind == Kind::Numbers && part->classID() == result.classID();
        const auto* partBytes = static_cast<const unsigned char*>(part->data());
        for (std::size_t c = 0; c < part->cols(); ++c) {
            for (std::size_t r = 0; r < part->rows(); ++r) {
                const std::size_t from = c * part->rows() + r;
                const std::size_t to = vertical ? c * rows + offset + r : (offset + c) * rows + r;
                switch (kind) {
                case Kind::Numbers:
                    if (sameClass) {
                        std::memcpy(resultBytes + to * elementSize, partBytes + from * elementSize,
                                    elementSize);
                    } else {
                        result.setNumberAt(to, part->numberAt(from));
                        resultBytes = static_cast<unsigned char*>(result.mutableData());
                    }
                    break;
                case Kind::Cells:
                    result.setCellAt(to, part->cellAt(from));
                    break;
                case Kind::Structs:
                    for (const std::string& name : part->fieldNames()) {
                        result.setField(to, name, *part->field(from, name));
                    }
                    break;
                case Kind::Objects:
                    result.setObjectAt(to, part->objectRefAt(from));
                    break;
                }
            }
        }
        offset += vertical ? part->rows() : part->cols();
    }
    return result;
}

std::vector<qvArray> vertcat(int, const std::vector<qvArray>& args) {
    return {concatenate(args, true)};
}

std::vector<qvArray> isequaln(int, const std::vector<qvArray>& args) {
    if (args.size() < 2) {
        tvsvThrowMessage(
            tvsvMessageID::fromIdentifier(tvsvMessages::NotEnoughInputs, {"isequaln"}));
    }
    bool equal = true;
    for (std::size_t i = 1; i < args.size() && equal; ++i) {
        equal = args[0].isEqual(args[i], true);
    }
    return {qvArray::logicalScalar(equal)};
}

} // namespace tvsv_builtins
