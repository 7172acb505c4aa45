// What the host knows of one block instance that a block entry replaces: the
// block's data objects by name, its derived data, its transformed parameter
// values, the matched entry, the graph to build into and the block method
// being generated. The host fills and copies it; the block facade reads it
// and consumes the records of constant work data once they are assigned.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class CG_Obj;
class qvArray;

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class Cfg;
class Const;
class Type;

// One datum whose value is derived, allocated by the host with plain new.
struct DerivedDataInfo {
    // The constant value, used when the kind is 0.
    const qvArray* value = nullptr;
    // The function that computes the value, used when the kind is non-zero.
    Const* function = nullptr;
    // 0: a constant assigned once; otherwise computed by the function in every
    // step method.
    std::int32_t kind = 0;
    // Data of a lower level are computed first.
    std::int32_t level = 0;
};

class InstanceInfo {
public:
    virtual ~InstanceInfo();
    virtual bool isBlockInstance() const { return false; }

protected:
    InstanceInfo() = default;
    InstanceInfo(const InstanceInfo&) = default;
    InstanceInfo& operator=(const InstanceInfo&) = default;
};

class BlockInstanceInfo : public InstanceInfo {
public:
    using DataMap = std::map<std::string, CG_Obj*>;

    BlockInstanceInfo();
    // Copies share the derived-data records; see releaseDerivedData.
    BlockInstanceInfo(const BlockInstanceInfo& other);
    BlockInstanceInfo& operator=(const BlockInstanceInfo& other);
    // Frees neither the derived-data records nor host values nor IR objects.
    ~BlockInstanceInfo() override;
    // The host's callers rely on the answer of the base.
    bool isBlockInstance() const override { return false; }

    // Carried for the host.
    std::map<std::string, std::string> m_hostStringMap;
    DataMap m_dataMapA;
    DataMap m_dataMapB;
    // The block's work data (DWork).
    DataMap m_dworkMap;
    // Carried for the host.
    std::map<std::string, void*> m_hostObjectMap;
    std::map<std::string, DerivedDataInfo*> m_derivedDataMap;
    // Assigned to the parameters' variables at the start of "initialize".
    std::map<std::string, const qvArray*> m_transformedParamValues;
    // Carried for the host.
    std::map<std::string, Type*> m_hostTypeMap;
    // Variable name to the name its derived data is recorded under.
    std::map<std::string, std::string> m_dataAliasMap;
    // Not owned.
    ZMK_CORE::VekEntry* fEntry = nullptr;
    Cfg* m_cfg = nullptr;
    std::string m_methodName;

    // Erases the record of the name from this instance information and
    // deletes it when no copy of this information still holds it, so that
    // the copies the host made never see a deleted record. Nothing for an
    // unknown name.
    void releaseDerivedData(const std::string& name);

private:
    // The instance informations that descend by copy from one another and so
    // may hold the same records.
    struct CopyGroup {
        std::set<const BlockInstanceInfo*> members;
    };
    void join(const std::shared_ptr<CopyGroup>& group);
    void leave();

    std::shared_ptr<CopyGroup> m_copyGroup;
};

} // namespace CG
