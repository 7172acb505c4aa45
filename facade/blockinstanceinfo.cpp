/*
 * Copies of one block's instance information hold pointers to the same derived-data records, and
 * this code decides when such a record may be deleted. Constructors and assignment put an object
 * into the group of its source, while assignment and destruction take it out of its old one.
 * releaseDerivedData searches that group before it deletes anything.
 */
#include "facade/blockinstanceinfo.h"

namespace CG {

InstanceInfo::~InstanceInfo() = default;

BlockInstanceInfo::BlockInstanceInfo() {
    join(std::make_shared<CopyGroup>());
}

BlockInstanceInfo::BlockInstanceInfo(const BlockInstanceInfo& other)
    : InstanceInfo(other), m_hostStringMap(other.m_hostStringMap), m_dataMapA(other.m_dataMapA),
      m_dataMapB(other.m_dataMapB), m_dworkMap(other.m_dworkMap),
      m_hostObjectMap(other.m_hostObjectMap), m_derivedDataMap(other.m_derivedDataMap),
      m_transformedParamValues(other.m_transformedParamValues), m_hostTypeMap(other.m_hostTypeMap),
      m_dataAliasMap(other.m_dataAliasMap), fEntry(other.fEntry), m_cfg(other.m_cfg),
      m_methodName(other.m_methodName) {
    join(other.m_copyGroup);
}

BlockInstanceInfo& BlockInstanceInfo::operator=(const BlockInstanceInfo& other) {
    // Without this test, leave() would clear the very group pointer that join() is then given, and
    // join() would dereference null.
    if (this == &other) {
        return *this;
    }
    InstanceInfo::operator=(other);
    m_hostStringMap = other.m_hostStringMap;
    m_dataMapA = other.m_dataMapA;
    m_dataMapB = other.m_dataMapB;
    m_dworkMap = other.m_dworkMap;
    m_hostObjectMap = other.m_hostObjectMap;
    m_derivedDataMap = other.m_derivedDataMap;
    m_transformedParamValues = other.m_transformedParamValues;
    m_hostTypeMap = other.m_hostTypeMap;
    m_dataAliasMap = other.m_dataAliasMap;
    fEntry = other.fEntry;
    m_cfg = other.m_cfg;
    m_methodName = other.m_methodName;
    // The records this information held before stay the host's; from now on
    // it shares the other's.
    leave();
    join(other.m_copyGroup);
    return *this;
}

BlockInstanceInfo::~BlockInstanceInfo() {
    leave();
}

void BlockInstanceInfo::join(const std::shared_ptr<CopyGroup>& group) {
    m_copyGroup = group;
    // The set holds plain addresses, so an object must leave before it dies.
    m_copyGroup->members.insert(this);
}

void BlockInstanceInfo::leave() {
    if (m_copyGroup) {
        m_copyGroup->members.erase(this);
        m_copyGroup.reset();
    }
}

void BlockInstanceInfo::releaseDerivedData(const std::string& name) {
    auto found = m_derivedDataMap.find(name);
    if (found == m_derivedDataMap.end()) {
        return;
    }
    DerivedDataInfo* record = found->second;
    // Erased before the search, or this object would still count as a holder.
    m_derivedDataMap.erase(found);
    // Pointers are compared, not names. After A is copied to B, releasing on A only erases;
    // releasing the same name on B then deletes.
    for (const BlockInstanceInfo* member : m_copyGroup->members) {
        for (const auto& held : member->m_derivedDataMap) {
            if (held.second == record) {
                return;
            }
        }
    }
    delete record;
}

} // namespace CG
