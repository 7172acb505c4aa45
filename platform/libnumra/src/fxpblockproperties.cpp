/*
 * Builds a block's properties, turning a null name into an empty one.
 */
#include <libnumra/fxpblockproperties.h>

fxpBlockProperties::fxpBlockProperties(const char* blockName, const MicroIntegerWordLengths& target)
    : m_blockName(blockName != nullptr ? blockName : ""), m_client(target) {}
