#include <kadtools/embeddedtypevisitor.h>

namespace EmbeddedTypeSystem {

EmbeddedTypeVisitor::~EmbeddedTypeVisitor() = default;

} // namespace EmbeddedTypeSystem
