#include <hesk/erroridexception.h>
#include <hesk/hkdatatype.h>
#include <hesk/hkmethodinfo.h>
#include <hesk/hkmethodsignature.h>

#include <libqv/qvarray.h>

#include <algorithm>
#include <vector>

namespace {

// The converted inputs of one call, released on every way out.
class ConvertedInputs {
public:
    explicit ConvertedInputs(const HKMethodSignature& signature) : m_signature(signature) {}
    ~ConvertedInputs() {
        for (std::size_t index = 0; index < m_values.size(); ++index) {
            const HKDataType* type = m_signature.getArgumentType(static_cast<int>(index));
            if (type != nullptr && m_values[index] != nullptr) {
                type->releaseValue(m_values[index]);
            }
        }
    }
    ConvertedInputs(const ConvertedInputs&) = delete;
    ConvertedInputs& operator=(const ConvertedInputs&) = delete;

    // Converts input by input, so that a failing conversion leaves the ones
    // before it to the destructor.
    void convert(int nargin, qvArray* const* inputs) {
        m_values.reserve(static_cast<std::size_t>(nargin));
        for (int index = 0; index < nargin; ++index) {
            const HKDataType* type = m_signature.getArgumentType(index);
            qvArray* input = inputs != nullptr ? inputs[index] : nullptr;
            m_values.push_back(nullptr);
            m_values.back() = type != nullptr ? type->fromKorlan(input) : input;
        }
    }

    void** data() { return m_values.empty() ? nullptr : m_values.data(); }

private:
    const HKMethodSignature& m_signature;
    std::vector<void*> m_values;
};

// The output slots of one call; slot values that are not handed on as host
// values are released with their result types.
class OutputSlots {
public:
    OutputSlots(const HKMethodSignature& signature, std::size_t count)
        : m_signature(signature), m_slots(count, nullptr) {}
    ~OutputSlots() {
        for (std::size_t index = 0; index < m_slots.size(); ++index) {
            release(index);
        }
    }
    OutputSlots(const OutputSlots&) = delete;
    OutputSlots& operator=(const OutputSlots&) = delete;

    void** data() { return m_slots.data(); }
    std::size_t size() const { return m_slots.size(); }

    // The host value of slot `index` (null for an empty slot); the slot is
    // released afterwards.
    qvArray* take(std::size_t index) {
        void* value = m_slots[index];
        if (value == nullptr) {
            return nullptr;
        }
        const HKDataType* type = m_signature.getReturnType(static_cast<int>(index));
        if (type == nullptr) {
            m_slots[index] = nullptr;
            return static_cast<qvArray*>(value);
        }
        qvArray* host = type->toKorlan(value);
        release(index);
        return host;
    }

private:
    void release(std::size_t index) {
        void* value = m_slots[index];
        if (value == nullptr) {
            return;
        }
        m_slots[index] = nullptr;
        const HKDataType* type = m_signature.getReturnType(static_cast<int>(index));
        if (type != nullptr) {
            type->releaseValue(value);
        } else {
            qvDestroyArray(static_cast<qvArray*>(value));
        }
    }

    const HKMethodSignature& m_signature;
    std::vector<void*> m_slots;
};

} // namespace

HKMethodInfo::HKMethodInfo(bool readOnly) : m_readOnly(readOnly) {}

HKMethodInfo::~HKMethodInfo() = default;

void HKMethodInfo::setName(const char* name, bool /*copyName*/) {
    m_name = name != nullptr ? name : "";
}

void HKMethodInfo::addMethodSignature(HKMethodSignature* signature) {
    if (signature != nullptr) {
        m_signatures.emplace_back(signature);
    }
}

const HKMethodSignature* HKMethodInfo::chooseSignature(int nargin) const {
    const HKMethodSignature* widest = nullptr;
    for (const auto& signature : m_signatures) {
        if (signature->getNumArguments() == nargin) {
            return signature.get();
        }
        if (widest == nullptr || signature->getNumArguments() > widest->getNumArguments()) {
            widest = signature.get();
        }
    }
    for (const auto& signature : m_signatures) {
        if (signature->getNumArguments() > nargin) {
            return signature.get();
        }
    }
    return widest;
}

int HKMethodInfo::invokeMethodE(int nargout, qvArray** outputs, int nargin,
                                qvArray* const* inputs) {
    nargout = std::max(nargout, 0);
    nargin = std::max(nargin, 0);
    const HKMethodSignature* signature = chooseSignature(nargin);
    if (signature == nullptr) {
        hesk::throwError(hesk::messages::NoSignature, m_name.c_str());
    }
    for (int index = 0; index < std::max(nargout, 1); ++index) {
        outputs[index] = nullptr;
    }

    ConvertedInputs converted(*signature);
    converted.convert(nargin, inputs);
    const std::size_t slotCount =
        static_cast<std::size_t>(std::max({nargout, signature->getNumReturnTypes(), 1}));
    OutputSlots slots(*signature, slotCount);
    int produced = 0;
    invoke(signature, nargout, produced, slots.data(), nargin, converted.data());

    // The caller has room for max(nargout, 1) outputs; the rest of the slots
    // are released with the slots.
    const int kept = std::min(std::max(nargout, 1), static_cast<int>(slots.size()));
    try {
        for (int index = 0; index < kept; ++index) {
            outputs[index] = slots.take(static_cast<std::size_t>(index));
        }
    } catch (...) {
        for (int index = 0; index < kept; ++index) {
            qvDestroyArray(outputs[index]);
            outputs[index] = nullptr;
        }
        throw;
    }
    return std::clamp(produced, 0, kept);
}
