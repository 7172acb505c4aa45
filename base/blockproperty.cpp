/*
 * Holds a property's admitted texts and optional host value, matches a table entry's property
 * against a query's, and converts both to and from host arrays, checksums and script text.
 * Matching settles on names first, then wildcards, then plain set lookup, and asks the host to
 * evaluate texts only when a side holds a host value. The constructors fill the fields and then
 * adopt a peer created for this object. Host arrays that a property keeps are its own duplicates,
 * while arrays returned by the scripting getters pass to the caller. A whole map is exchanged
 * through the peers of its elements.
 */
#include "base/blockproperty.h"

#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/blockpropertycos.h"

#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>
#include <tv_services/feval.h>

#include <cstdint>
#include <vector>

namespace ZMK_CORE {

namespace {

void addText(MD5CheckSumModEndian& md5, const std::string& text) {
    md5.addn(text.data(), static_cast<std::uint32_t>(text.size()));
}

} // namespace

// The header only forward-declares qvArray, so the release that m_qvValue and evaluateString's
// results rely on is defined here.
void BlockProperty::QvArrayDeleter::operator()(qvArray* array) const {
    qvDestroyArray(array);
}

BlockProperty::BlockProperty() : m_values{kWildcard} {
    m_peer.adopt(BlockPropertyCOS::createPeer(this));
}

BlockProperty::BlockProperty(const char* name, const char* value) {
    setName(name);
    setValue(value);
    m_peer.adopt(BlockPropertyCOS::createPeer(this));
}

BlockProperty::BlockProperty(const char* name, const qvArray* value) {
    // m_values stays empty here: the property is described by its host value alone, and
    // getValueProp returns null for it.
    setName(name);
    setQvValue(value);
    m_peer.adopt(BlockPropertyCOS::createPeer(this));
}

BlockProperty::BlockProperty(const BlockProperty& other)
    : m_name(other.m_name), m_values(other.m_values) {
    // Duplicated rather than shared, because each property destroys its own array through the
    // deleter.
    setQvValue(other.m_qvValue.get());
    m_peer.adopt(BlockPropertyCOS::createPeer(this));
}

BlockProperty::~BlockProperty() = default;

BlockProperty* BlockProperty::getCopy() const {
    return new BlockProperty(*this);
}

void BlockProperty::setName(const char* name) {
    // Constructing a std::string from a null pointer is undefined, so null becomes the empty name.
    m_name = name != nullptr ? name : "";
}

void BlockProperty::setValue(const char* value) {
    m_values.clear();
    if (value != nullptr) {
        m_values.insert(value);
    }
}

std::string BlockProperty::getValueAsStdString() const {
    std::string joined;
    const char* separator = "";
    for (const std::string& value : m_values) {
        joined += separator;
        joined += value;
        separator = ", ";
    }
    return joined;
}

void BlockProperty::setQvValue(const qvArray* value) {
    m_qvValue.reset();
    if (value != nullptr && !value->isEmpty()) {
        m_qvValue.reset(qvDuplicateArray(value));
    }
}

qvArray* BlockProperty::getValueProp() const {
    if (m_values.empty()) {
        return nullptr;
    }
    std::vector<qvArray> texts;
    for (const std::string& value : m_values) {
        texts.push_back(qvArray::string(value));
    }
    return qvCreateArray(qvArray::cellRow(std::move(texts)));
}

void BlockProperty::setValueProp(const qvArray* value) {
    if (value != nullptr && !value->isEmpty()) {
        m_values.clear();
        if (value->isChar()) {
            m_values.insert(value->toString());
        } else if (value->isCell()) {
            for (std::size_t i = 0; i < value->numel(); ++i) {
                const qvArray& element = value->cellAt(i);
                // Elements that are not text, or are empty text, are skipped without an error, so
                // a cell with no usable element leaves the set empty.
                if (element.isChar() && !element.isEmpty()) {
                    m_values.insert(element.toString());
                }
            }
        }
    }
    // The old host value no longer belongs to the new texts; left in place, it would keep
    // operator== on the host comparison path.
    m_qvValue.reset();
}

qvArray* BlockProperty::getQvValueProp() const {
    return m_qvValue != nullptr && !m_qvValue->isEmpty() ? qvDuplicateArray(m_qvValue.get())
                                                         : nullptr;
}

BlockProperty::OwnedQvArray BlockProperty::evaluateString(const std::string& text) {
    tvsvFevalResult result = tvsvFEVAL_NoThrow("eval", 1, {qvArray::string(text)});
    // Text that is no valid expression is an ordinary value here, so a failed evaluation yields
    // the text itself instead of an error.
    if (!result.succeeded() || result.outputs.empty()) {
        return OwnedQvArray(qvCreateString(text.c_str()));
    }
    return OwnedQvArray(qvDuplicateArray(&result.outputs.front()));
}

bool BlockProperty::qvValuesEqual(const qvArray& a, const qvArray& b) {
    tvsvFevalResult const result = tvsvFEVAL_NoThrow("isequaln", 1, {a, b});
    return result.succeeded() && !result.outputs.empty() && result.outputs.front().firstLogical();
}

bool BlockProperty::operator==(const BlockProperty& other) const {
    if (m_name != other.m_name) {
        return false;
    }
    // A wildcard on either side matches before host values are looked at, which also saves the
    // calls into the host.
    if (hasWildcard() || other.hasWildcard()) {
        return true;
    }
    if (m_qvValue == nullptr && other.m_qvValue == nullptr) {
        // Texts only: a single entry value is looked up among the query's values. Otherwise the
        // query's first value in set order is looked up in the entry, so entry {"a", "b"} matches
        // query {"b"}. An empty set on either side matches nothing.
        if (m_values.size() == 1) {
            return other.m_values.count(*m_values.begin()) != 0;
        }
        return !other.m_values.empty() && m_values.count(*other.m_values.begin()) != 0;
    }
    // Compare the held host value with the other side's values.
    bool const thisHoldsValue = m_qvValue != nullptr;
    const qvArray& held = thisHoldsValue ? *m_qvValue : *other.m_qvValue;
    const BlockProperty& side = thisHoldsValue ? other : *this;
    if (side.m_qvValue != nullptr && side.m_values.size() == 1) {
        return qvValuesEqual(held, *side.m_qvValue);
    }
    // Each text costs one evaluation and one comparison in the host, so the loop stops at the
    // first match. Text "3" matches a held number 3 once evaluated.
    for (const std::string& text : side.m_values) {
        if (qvValuesEqual(held, *evaluateString(text))) {
            return true;
        }
    }
    return false;
}

bool BlockProperty::isValidMatchForAlgorithmicProp() const {
    return m_values.size() == 1 && !hasWildcard();
}

void BlockProperty::addCheckSum(MD5CheckSumModEndian& md5) const {
    addText(md5, "BlockProperty");
    addText(md5, m_name);
    // The set is sorted, so the checksum does not depend on the order in which values were added.
    for (const std::string& value : m_values) {
        addText(md5, value);
    }
}

void BlockProperty::serializeAsAlgorithmParam(std::string& out) const {
    out += "apSet.";
    out += m_name;
    out += " = {";
    if (m_values.empty()) {
        // No values: an empty list rather than an unclosed quote.
        out += "};\n";
        return;
    }
    // The separator also opens the quote: the first value needs only "'", later ones ", '". Name p
    // with values a and b'c gives apSet.p = {'a', 'b''c'}; and a newline.
    const char* separator = "'";
    for (const std::string& value : m_values) {
        out += separator;
        for (char c : value) {
            out += c;
            if (c == '\'') {
                out += '\''; // a quote inside a script text is doubled
            }
        }
        out += "'";
        separator = ", '";
    }
    out += "};\n";
}

const char* BlockProperty::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::BlockProperty);
}

const char* BlockProperty::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::BlockProperty);
}

qvArray* BlockProperty::mapToHost(const Map& properties) {
    if (properties.empty()) {
        return nullptr;
    }
    qvArray* array =
        ivra::omCreateIVRAMatrix(properties.size(), 1, BlockProperty::getKorlanPackageClassName());
    std::size_t index = 0;
    for (const auto& element : properties) {
        ivra::omSetArrayElement(array, index++, element.second->getCOSI());
    }
    return array;
}

void BlockProperty::setMapFromHost(Map& properties, const qvArray* value) {
    if (value == nullptr) {
        return;
    }
    // Tested before the class check, so an empty array of any class clears the map.
    if (value->isEmpty()) {
        properties.clear();
        return;
    }
    if (!value->isObject() || !value->isA(BlockProperty::getKorlanPackageClassName())) {
        throwDiagnostic("InvalidParameterPropType");
    }
    // Collected first, so that a bad element leaves the properties as they
    // were.
    Map replacement;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        BlockProperty* property =
            BlockPropertyCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, i));
        if (property == nullptr) {
            throwDiagnostic("InvalidParameterPropType");
        }
        replacement[property->getName()].reset(property);
    }
    // The former properties move into the local map, which drops its references to them on return.
    properties.swap(replacement);
}

} // namespace ZMK_CORE
