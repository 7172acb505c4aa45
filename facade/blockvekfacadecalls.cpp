/*
 * Turns one C implementation of the matched entry into a call statement, with the copies and
 * conversions it needs around it. generateFunctionForCImpl first resolves each argument to a data
 * object through m_allData, then createFcnCallNode builds the function, the call and the
 * statements before and after it. Buffer copies for in-place arguments are appended in the first
 * stage, so they precede all that createFcnCallNode adds. checkBufferCopies walks the same
 * argument pairs without generating anything. m_allData must already hold the names of arguments,
 * partners, referenced structures and the return value.
 */
#include "base/vekassert.h"
#include "facade/blockvekfacade.h"
#include "facade/blockvekfacadeassert.h"

#include "base/vekarg.h"
#include "c/cimplementation.h"
#include "vek_utils/vektools.h"

#include <ondo/callexprbuilder.h>
#include <ondo/ctx.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <sstream>

namespace CG {

namespace {

using blockvekfacade::kAssertPath;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekTools;

const VekArg* asVekArg(const Argument* argument) {
    // The cast is unchecked: the argument lists and the return value are taken to hold VekArg
    // objects.
    return static_cast<const VekArg*>(argument);
}

std::string nameOf(const Argument* argument) {
    // A null argument and a null name both give the empty string, so the result can be used as a
    // map key without a further test.
    return argument != nullptr && argument->getName() != nullptr ? argument->getName() : "";
}

const char* inPlacePartner(const VekArg* arg) {
    const char* partner = arg->getArgForInPlaceUse();
    // Folds a null and an empty partner name into null, which leaves callers one test for an
    // argument that is not in place.
    return partner != nullptr && *partner != '\0' ? partner : nullptr;
}

bool sameType(const Type* a, const Type* b) {
    // Differences in enums count and differences in scope do not. The checks and the choice of
    // conversion below all use this one notion of equal types.
    return a->equals(b, Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES);
}

} // namespace

void BlockVekFacade::generateFunctionForCImpl(const CImplementation* impl, DWorkTypeMap& dwTypes,
                                              std::list<Node*>& statements) {
    const std::vector<Argument*>& args = impl->getArgs();
    const int count = static_cast<int>(args.size());
    Array<CG_Obj*> objects(m_pool);
    objects.resize(count);
    IOTypes ioTypes(m_pool);
    ioTypes.resize(count);
    // The index ties everything together: objects[i], ioTypes[i] and input i of the function built
    // later describe the same argument.
    for (int i = 0; i < count; ++i) {
        collectVarForImplArg(args[i], &objects[i], ioTypes[i], statements);
    }
    const Argument* ret = impl->getReturn();
    const std::string retName = nameOf(ret);
    auto dit = m_allData.find(retName);
    // The return name needs a data object even if the type turns out to be void; createFcnCallNode
    // looks at the object only for other types.
    VEK_ASSERT(dit != m_allData.end(), "dit != m_allData.end()");
    Type* retType = nullptr;
    // A type already recorded under the return name wins over one built from the argument's
    // description.
    auto recorded = dwTypes.find(retName);
    if (recorded != dwTypes.end()) {
        retType = recorded->second;
    } else {
        retType = VekTools::createCGTypeForArg(m_ctx, asVekArg(ret), false, false, nullptr, false);
    }
    Fcn* fcn = nullptr;
    createFcnCallNode(impl, objects, ioTypes, dwTypes, dit->second, retType, &fcn, statements);
    recordImplFcnEntry(fcn);
}

// Resolves one argument to the object that will be passed. An in-place argument yields its
// partner's object, an argument with a structure field yields a member expression, and a plain one
// yields its own object. The partner is tested first, so the field is looked at only for an
// argument without one.
void BlockVekFacade::collectVarForImplArg(const Argument* argument, CG_Obj** object, int& ioType,
                                          std::list<Node*>& statements) {
    const VekArg* arg = asVekArg(argument);
    auto dit = m_allData.find(nameOf(arg));
    VEK_ASSERT(dit != m_allData.end(), "dit != m_allData.end()");
    ioType = arg->getIOType();
    const char* partner = inPlacePartner(arg);
    if (partner == nullptr) {
        const std::string field = arg->getReferenceStructField();
        if (field.empty()) {
            *object = dit->second;
            return;
        }
        // Only the text before the first dot names a data object: for "p.a.b" the key is "p".
        // Without a dot, find gives npos and the whole text is the key.
        auto struct_dit = m_allData.find(field.substr(0, field.find('.')));
        VEK_ASSERT(struct_dit != m_allData.end(), "struct_dit != m_allData.end()");
        *object = createStructFieldExpr(arg, dit->second, struct_dit->second);
        return;
    }
    auto inplace_dit = m_allData.find(partner);
    VEK_ASSERT(inplace_dit != m_allData.end(), "inplace_dit != m_allData.end()");
    // When both names already stand for one object, the data is in place and no copy is made.
    if (dit->second != inplace_dit->second) {
        // The argument's data goes into the partner's buffer before the call.
        statements.push_back(createBufferCopy(dit->second, inplace_dit->second));
    }
    *object = inplace_dit->second;
    // The shared buffer carries data in and out, whatever the argument itself declares. If its
    // elements need conversion, this value makes convertMatrixElements copy both before and after
    // the call.
    ioType = Argument::ZMK_IO_INPUT_OUTPUT;
}

// Judges only pairs of variables with static matrix types and returns an empty string for other
// pairs. A 1x4 into a 4x1 of the same element type passes, since both have 4 elements; 4 elements
// into 3 give a text naming both variables and their types.
std::string BlockVekFacade::bufferCopyProblem(const CG_Obj* from, const CG_Obj* to) {
    const Var* fromVar = Var::cast(from);
    const Var* toVar = Var::cast(to);
    if (fromVar == nullptr || toVar == nullptr) {
        return std::string();
    }
    const auto* ltype = StaticMatrixType::cast(toVar->type());
    const auto* rtype = StaticMatrixType::cast(fromVar->type());
    if (ltype == nullptr || rtype == nullptr) {
        return std::string();
    }
    std::ostringstream text;
    text << fromVar->name() << " (" << rtype->toString() << ") into " << toVar->name() << " ("
         << ltype->toString() << ")";
    // Known size is tested first, so element counts are compared only where they mean something.
    if (!ltype->hasKnownSize() || !rtype->hasKnownSize() ||
        ltype->numElements() != rtype->numElements() || !sameType(ltype->base(), rtype->base())) {
        return text.str();
    }
    return std::string();
}

// Needs m_allData filled beforehand. A pair with a missing object is skipped here, whereas
// collectVarForImplArg asserts on it. The first problem found ends the search.
std::string BlockVekFacade::checkBufferCopies(const std::vector<const CImplementation*>& impls) {
    for (const CImplementation* impl : impls) {
        for (const Argument* argument : impl->getArgs()) {
            const VekArg* arg = asVekArg(argument);
            const char* partner = inPlacePartner(arg);
            if (partner == nullptr) {
                continue;
            }
            CG_Obj* own = dataObject(nameOf(arg));
            CG_Obj* target = dataObject(partner);
            if (own == nullptr || target == nullptr || own == target) {
                continue;
            }
            std::string problem = bufferCopyProblem(own, target);
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    return std::string();
}

// The copy is a single assignment of one whole variable to another, so both objects must be
// variables and not member expressions.
Node* BlockVekFacade::createBufferCopy(CG_Obj* fromObj, CG_Obj* toObj) {
    VEK_ASSERT((((toObj) != nullptr ? ((toObj)->id()) : CG_BOGUS) == CG_VAR),
               "(((toObj)!=nullptr?((toObj)->id()):CG_BOGUS) == CG_VAR)");
    VEK_ASSERT((((fromObj) != nullptr ? ((fromObj)->id()) : CG_BOGUS) == CG_VAR),
               "(((fromObj)!=nullptr?((fromObj)->id()):CG_BOGUS) == CG_VAR)");
    NodeFactory& factory = nodes();
    Expr* lhsExpr = factory.varExpr(Var::cast(toObj));
    // A read of the source at its own type.
    Expr* rhsVarExpr = factory.varExpr(Var::cast(fromObj));
    const auto* ltype = StaticMatrixType::cast(lhsExpr->type());
    const auto* rtype = StaticMatrixType::cast(rhsVarExpr->type());
    if (ltype != nullptr && rtype != nullptr) {
        // Vectors may differ in orientation: a 1x4 is accepted for a 4x1 as long as the element
        // counts and the element types agree.
        if (ltype->dimensions() != rtype->dimensions() && ltype->isVector() && rtype->isVector()) {
            VEK_ASSERT(ltype->numElements() == rtype->numElements(),
                       "ltype->numElements() == rtype->numElements()");
            VEK_ASSERT(sameType(ltype->base(), rtype->base()),
                       "ltype->base()->equals(rtype->base(), CG::Type::DONT_IGNORE_ENUMS, "
                       "CG::Type::IGNORE_SCOPES)");
        }
    } else {
        // Reached when at least one side is not a static matrix; the two types must then agree as
        // a whole.
        VEK_ASSERT(sameType(lhsExpr->type(), rhsVarExpr->type()),
                   "lhsExpr->type()->equals(rhsVarExpr->type(), CG::Type::DONT_IGNORE_ENUMS, "
                   "CG::Type::IGNORE_SCOPES)");
    }
    return factory.exprStmt(factory.assignExpr(lhsExpr, rhsVarExpr));
}

// Follows the dotted path from the structure variable to the field, adding one member expression
// per component. A path without a dot yields the variable's own expression.
CG_Obj* BlockVekFacade::createStructFieldExpr(const VekArg* arg, CG_Obj* /*argObject*/,
                                              CG_Obj* structVar) {
    VEK_ASSERT(structVar != 0, "structVar != 0");
    Var* var = Var::cast(structVar);
    VEK_ASSERT(var != 0, "(((structVar)!=nullptr?((structVar)->id()):CG_BOGUS) == CG_VAR)");
    NodeFactory& factory = nodes();
    Expr* expr = factory.varExpr(var);
    Type* type = var->type();
    // Holds how many dereferences the next member access needs. If p is a pointer to a structure
    // the depth is 1, and the first field is taken from one dereference of p.
    int pointers = TypeTools::pointerDepth(type);
    type = TypeTools::stripPointers(type);
    const std::string path = arg->getReferenceStructField();
    std::size_t start = path.find('.');
    while (start != std::string::npos) {
        // For "p.a.b", start is 1 and next is 3, so one character from position 2 gives "a". Then
        // start is 3 and next is npos, and the rest from position 4 gives "b".
        const std::size_t next = path.find('.', start + 1);
        const std::string component = path.substr(
            start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
        for (int i = 0; i < pointers; ++i) {
            expr = factory.derefExpr(expr);
        }
        const StructType* structure = StructType::cast(type);
        VEK_ASSERT(structure != 0, "structType != 0");
        const StructField* field = structure->fieldByName(component.c_str());
        VEK_ASSERT(field != 0, "field != 0");
        // The core graph's member expression is typed with the field itself.
        expr = factory.memberExpr(expr, component.c_str());
        // This depth is used only if another component follows, so a last field that is a pointer
        // is returned without being dereferenced.
        pointers = TypeTools::pointerDepth(field->type);
        type = TypeTools::stripPointers(field->type);
        start = next;
    }
    return expr;
}

// Declares the function with one input per argument, in argument order, which is what lets the
// call builder ask for inputType(i). Work data must have an entry in dwTypes.
Fcn* BlockVekFacade::buildFcnForCImpl(const CImplementation* impl, DWorkTypeMap& dwTypes,
                                      Type* returnType) {
    FcnBuilder builder(cg_c_vek_impl(m_ctx), m_ctx->cgString(impl->getEmitName()), m_pool, 1, false,
                       true);
    bool persists = false;
    for (const Argument* argument : impl->getArgs()) {
        const VekArg* arg = asVekArg(argument);
        Type* cgT = VekTools::createCGTypeForArg(m_ctx, arg, false, false, nullptr, false);
        if (arg->isDWork()) {
            auto tit = dwTypes.find(nameOf(arg));
            VEK_ASSERT(tit != dwTypes.end(), "tit != dwTypes.end()");
            // Work data recorded as void, or as a pointer to void, offers no type to compare with,
            // so the check is skipped.
            if (!cg_type_is_void(TypeTools::stripPointers(tit->second))) {
                // Only the argument's side loses its pointers: a pointer to double matches a
                // recorded double.
                VEK_ASSERT(sameType(TypeTools::stripPointers(cgT), tit->second),
                           "cgT->equals(tit->second, CG::Type::DONT_IGNORE_ENUMS, "
                           "CG::Type::IGNORE_SCOPES)");
            }
        }
        // One argument with persistent data is enough to mark the whole function as storing an
        // address.
        persists = persists || arg->getPersistData();
        builder.addInput(cgT, m_ctx->cgString(nameOf(arg).c_str()));
    }
    builder.addOutput(returnType, m_ctx->cgString(nameOf(impl->getReturn()).c_str()));
    Fcn* fcn = builder.create();
    VekTools::markFcnAsImported(fcn, m_blockInfo->fEntry);
    fcn->setStoresAddress(persists);
    return fcn;
}

// Builds the call and brings each argument to the type the function declares. Statements that must
// run around the call are not placed here but gathered in pre and post for createFcnCallNode.
CallExpr* BlockVekFacade::buildCallExprForCImplFcn(const CImplementation* impl, Fcn* fcn,
                                                   Array<CG_Obj*>& objects, IOTypes& ioTypes,
                                                   std::vector<Stmt*>& pre,
                                                   std::vector<Stmt*>& post) {
    NodeFactory& factory = nodes();
    TypeFactory& types = factory.types();
    const std::vector<Argument*>& args = impl->getArgs();
    // The call comes first: each argument is converted where it is passed.
    CallExprBuilder builder(m_pool, &factory);
    builder.setCallee(fcn);
    // Nil expressions give the call its full number of inputs, so that real ones can be set by
    // index afterwards.
    for (std::size_t i = 0; i < args.size(); ++i) {
        builder.addInput(factory.nilExpr());
    }
    CallExpr* call = builder.create();
    for (int i = 0; i < static_cast<int>(args.size()); ++i) {
        const VekArg* arg = asVekArg(args[i]);
        Type* aType = fcn->inputType(i);
        CG_Obj* obj = objects[i];
        VEK_ASSERT(obj != 0, "obj != 0");
        Type* valueType = nullptr;
        Expr* expr = nullptr;
        // A plain argument must arrive as a variable, one with a structure field as an expression;
        // valueType comes from whichever it is.
        if (arg->getReferenceStructField().empty()) {
            Var* var = Var::cast(obj);
            VEK_ASSERT(var != 0, "(((obj)!=nullptr?((obj)->id()):CG_BOGUS) == CG_VAR)");
            valueType = var->type();
            expr = factory.varExpr(var);
        } else {
            VEK_ASSERT(!Var::isa(obj), "(((obj)!=nullptr?((obj)->id()):CG_BOGUS) != CG_VAR)");
            expr = Expr::cast(obj);
            valueType = expr->type();
        }
        call->setInput(i, expr);
        const bool behind = variableBehind(obj) != nullptr;
        // A matrix is passed through its first element only if a variable lies behind it. Any
        // other value goes to castForImplArg in the last branch.
        if (behind && MatrixType::isa(valueType)) {
            VEK_ASSERT(CG::PointerType::isa(aType), "CG::PointerType::isa(aType)");
            Type* plainFromType =
                TypeTools::stripMatrixAndComplex(TypeTools::stripPointers(expr->type()));
            Type* plainToType = TypeTools::stripMatrixAndComplex(TypeTools::stripPointers(aType));
            // Bare element types decide, with pointer, matrix and complex layers removed. If they
            // agree, the implementation can work on the matrix's own storage; if not, as with
            // 16-bit elements for a pointer to 32-bit ones, it gets a converted copy.
            if (sameType(plainFromType, plainToType)) {
                expr = ExprTools::getSubmatrixFirstElem(expr, factory);
                expr = VekTools::castForImplArg(expr->type(), aType, expr, &factory, &types, false,
                                                ioTypes[i], &pre, &post);
            } else {
                // The element types are known to differ here, so in effect this demands
                // fixed-point source elements.
                VEK_ASSERT(CG::FixptType::isa(plainFromType) ||
                               sameType(plainFromType, plainToType),
                           "CG::FixptType::isa(plainFromType) || "
                           "plainFromType->equals(plainToType)");
                expr = convertMatrixElements(call, i, expr, plainToType, ioTypes[i], pre, post);
            }
        } else {
            if (behind) {
                // Removes surplus pointer levels: a value of depth 2 for an input of depth 1 is
                // dereferenced once. With equal or smaller depth the loop does not run, and the
                // cast below handles the rest.
                for (int extra =
                         TypeTools::pointerDepth(expr->type()) - TypeTools::pointerDepth(aType);
                     extra > 0; --extra) {
                    expr = factory.derefExpr(expr);
                }
                if (call->input(i) != expr) {
                    call->setInput(i, expr);
                }
            }
            expr = VekTools::castForImplArg(expr->type(), aType, expr, &factory, &types, false,
                                            ioTypes[i], &pre, &post);
        }
        // The helpers may hand back the expression they were given, and then the call already
        // holds it.
        if (call->input(i) != expr) {
            call->setInput(i, expr);
        }
    }
    return call;
}

// Puts a temporary in the place of the matrix. The copying is unrolled into one assignment per
// element, so a 2x3 matrix used for input and output adds 6 statements to pre and 6 to post.
Expr* BlockVekFacade::convertMatrixElements(CallExpr* call, int index, Expr* matrix,
                                            Type* toElement, int ioType, std::vector<Stmt*>& pre,
                                            std::vector<Stmt*>& post) {
    // Stored integers of another width cannot be passed in place: the
    // implementation reads and writes a converted copy, element by element.
    NodeFactory& factory = nodes();
    const auto* from = StaticMatrixType::cast(matrix->type());
    // The element count sets both the temporary's size and the number of statements, so it must be
    // known at generation time.
    VEK_ASSERT(from != 0 && from->hasKnownSize(),
               "CG::StaticMatrixType::isa(valueType) && valueType->hasKnownSize()");
    const std::uint64_t count = from->numElements();
    Var* temp =
        newLocalVar(factory.types().staticMatrixType(toElement, {count}), ExprTools::tempVarName);
    Type* index32 = factory.types().intType();
    for (std::uint64_t k = 0; k < count; ++k) {
        // Column-major subscripts of the k-th element.
        std::vector<Expr*> subscripts;
        // Peels off one zero-based subscript per dimension, the first varying fastest. For a 2x3
        // matrix and k = 3, 3 % 2 gives 1 and leaves 1, then 1 % 3 gives 1, so the element is (1,
        // 1).
        std::uint64_t rest = k;
        for (const Size64& size : from->dimensions()) {
            const std::uint64_t extent = size.value();
            subscripts.push_back(
                factory.numericConstExpr(static_cast<double>(rest % extent), index32));
            rest /= extent;
        }
        // The matrix expression is cloned for each use because it appears in many statements. The
        // subscripts are captured by reference, so element() builds with whatever the vector holds
        // when it is called.
        auto element = [&] { return factory.matrixSubExpr(matrix->clone(), subscripts); };
        auto tempElement = [&] {
            return factory.matrixSubExpr(
                factory.varExpr(temp), {factory.numericConstExpr(static_cast<double>(k), index32)});
        };
        // For a pure output the old contents are not needed, so the temporary is not filled.
        if (ioType != Argument::ZMK_IO_OUTPUT) {
            pre.push_back(factory.exprStmt(factory.assignExpr(
                tempElement(),
                VekTools::castThroughStoredBase(from->base(), toElement, element(), &factory))));
        }
        // A pure input is not written back, which leaves the original matrix untouched.
        if (ioType != Argument::ZMK_IO_INPUT) {
            // The first set of subscript nodes may already sit in the pre statement, so the
            // write-back gets clones of its own.
            std::vector<Expr*> copies;
            for (Expr* subscript : subscripts) {
                copies.push_back(subscript->clone());
            }
            subscripts = copies;
            post.push_back(factory.exprStmt(factory.assignExpr(
                element(), VekTools::castThroughStoredBase(toElement, from->base(), tempElement(),
                                                           &factory))));
        }
    }
    // The temporary must be in the call before its first element is taken, since that element is
    // derived from the call's input. The caller then installs the returned expression at the same
    // index.
    call->setInput(index, factory.varExpr(temp));
    return ExprTools::getSubmatrixFirstElem(call->input(index), factory);
}

// Appends the finished sequence to the statements and returns the node of the call itself. The
// function goes back through fcnOut, so that the caller can record the entry it came from.
Node* BlockVekFacade::createFcnCallNode(const CImplementation* impl, Array<CG_Obj*>& objects,
                                        IOTypes& ioTypes, DWorkTypeMap& dwTypes,
                                        CG_Obj* returnObject, Type* returnType, Fcn** fcnOut,
                                        std::list<Node*>& statements) {
    Fcn* fcn = buildFcnForCImpl(impl, dwTypes, returnType);
    *fcnOut = fcn;
    std::vector<Stmt*> pre;
    std::vector<Stmt*> post;
    CallExpr* call = buildCallExprForCImplFcn(impl, fcn, objects, ioTypes, pre, post);
    NodeFactory& factory = nodes();
    Node* result = nullptr;
    // A void call stands as its own statement and leaves returnObject unused; otherwise that
    // object must be a variable, which receives the result.
    if (cg_type_is_void(returnType)) {
        result = factory.exprStmt(call);
    } else {
        Var* target = Var::cast(returnObject);
        VEK_ASSERT(target != 0, "(((returnObj)!=nullptr?((returnObj)->id()):CG_BOGUS) == CG_VAR)");
        result = factory.exprStmt(factory.assignExpr(factory.varExpr(target), call));
    }
    // The order matters: pre fills the temporaries the call reads, and post copies back what the
    // call has written.
    statements.insert(statements.end(), pre.begin(), pre.end());
    statements.push_back(result);
    statements.insert(statements.end(), post.begin(), post.end());
    return result;
}

} // namespace CG
