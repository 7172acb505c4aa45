// A named property with the values it admits: the algorithm parameters of
// function entries and the block parameters of block entries, and the actual
// values of a query. Values are texts ("*" admits anything); a property may
// also hold an evaluated host value, and then texts are evaluated by the host
// to compare values.
#pragma once

#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>

#include <map>
#include <memory>
#include <set>
#include <string>

class MD5CheckSumModEndian;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class BlockProperty {
public:
    static constexpr const char* kWildcard = "*";

    // No name, the single value "*".
    BlockProperty();
    BlockProperty(const char* name, const char* value);
    BlockProperty(const char* name, const qvArray* value);
    // Copies name, values and host value; the copy is not algorithmic (its
    // owner decides) and has its own peer.
    BlockProperty(const BlockProperty& other);
    BlockProperty& operator=(const BlockProperty&) = delete;

    // Virtual operations, in this order.
    virtual ~BlockProperty();
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const;

    BlockProperty* getCopy() const;

    // This is the table entry's property and `other` the query's.
    bool operator==(const BlockProperty& other) const;
    bool operator!=(const BlockProperty& other) const { return !(*this == other); }
    // Exactly one value, and not the wildcard.
    bool isValidMatchForAlgorithmicProp() const;

    const char* getName() const { return m_name.c_str(); }
    // Null sets the empty name.
    void setName(const char* name);
    std::set<std::string> getValue() const { return m_values; }
    // The set becomes {value} ({""} for the empty text), or empty for null.
    void setValue(const char* value);
    // The values in set order joined by ", ".
    std::string getValueAsStdString() const;

    // The stored host value (null when none), owned by the property.
    qvArray* getQvValue() const { return m_qvValue.get(); }
    // Stores a duplicate of `value`; null or empty stores none.
    void setQvValue(const qvArray* value);

    bool getIsAlgorithmic() const { return m_isAlgorithmic; }
    void setIsAlgorithmic(bool isAlgorithmic) { m_isAlgorithmic = isAlgorithmic; }

    // --- Scripting properties -------------------------------------------------
    // Null for no values, else a 1 x N cell of texts; the caller owns it.
    qvArray* getValueProp() const;
    // A text, or the non-empty texts of a cell, replace the values (any other
    // kind empties them); null and empty keep them. The host value is
    // dropped in every case.
    void setValueProp(const qvArray* value);
    // A duplicate of the host value, or null; the caller owns it.
    qvArray* getQvValueProp() const;

    // Appends "apSet.<name> = {'x', 'y'};\n".
    void serializeAsAlgorithmParam(std::string& out) const;

    // --- Peer and lifetime ----------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    // --- Named sets of properties ------------------------------------------------
    // By name, in byte-wise name order; each holds one reference.
    using Map = std::map<std::string, PeerRef<BlockProperty>>;
    // Null for no properties, else an N x 1 array of their objects in name
    // order; the caller owns it.
    static qvArray* mapToHost(const Map& properties);
    // Null does nothing, an empty array clears, "ZMK.BlockProperty" objects
    // replace the properties in element order (a later one of a name wins);
    // anything else throws "InvalidParameterPropType" and changes nothing.
    static void setMapFromHost(Map& properties, const qvArray* value);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    const char* getFullyQualifiedIvraTypeName() const { return getKorlanPackageClassName(); }

private:
    struct QvArrayDeleter {
        void operator()(qvArray* array) const;
    };
    using OwnedQvArray = std::unique_ptr<qvArray, QvArrayDeleter>;

    bool hasWildcard() const { return m_values.count(kWildcard) != 0; }
    // The host's value of a text ("eval"); the text itself as a host string
    // when the host cannot evaluate it.
    static OwnedQvArray evaluateString(const std::string& text);
    // The host's "isequaln"; an error counts as not equal.
    static bool qvValuesEqual(const qvArray& a, const qvArray& b);

    ScriptPeer m_peer{getKorlanPackageClassName()};
    std::string m_name;
    std::set<std::string> m_values;
    OwnedQvArray m_qvValue;
    bool m_isAlgorithmic = false;
};

} // namespace ZMK_CORE
