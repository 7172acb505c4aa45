/*
 * Checks that types are handed out as one object per description, context and scope, which is why
 * many tests compare pointers rather than contents. Further tests cover comparison with chosen
 * aspects ignored, copying between contexts, fixed-point and complex forms, printed texts, matrix
 * sizes and symbolic sizes. They share the fixture's ctx, module, types and real. Where a second
 * context is needed, the test makes it and destroys it at its end, so nothing taken from it may be
 * used after cg_ctx_destroy.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/symbolicsize.h>
#include <ondo/typetools.h>

namespace {

using CG::Type;
using ondo_test::IrTest;

// EXPECT_EQ on two CG::Type pointers compares addresses, so a factory that built an equal but
// separate object would fail here.
TEST_F(IrTest, SameDescriptionGivesTheSameTypeObject) {
    EXPECT_EQ(types->integerType(16, true), types->integerType(16, true));
    EXPECT_NE(types->integerType(16, true), types->integerType(16, false));
    CG::Type* m1 = types->staticMatrixType(real, {2, 3});
    EXPECT_EQ(m1, types->staticMatrixType(real, {2, 3}));
    // Both types hold six elements, but the order of the dimensions is part of the description.
    EXPECT_NE(m1, types->staticMatrixType(real, {3, 2}));
    // The matrix type is asked for afresh inside the second request, so a composed type is found
    // again through its parts.
    EXPECT_EQ(types->pointerType(m1), types->pointerType(types->staticMatrixType(real, {2, 3})));
    EXPECT_EQ(types->complexType(real), types->complexType(types->doubleType()));
    EXPECT_EQ(real->makeReadOnly(), real->makeReadOnly());
    EXPECT_NE(real->makeReadOnly(), real);
    EXPECT_EQ(real->makeReadOnly()->plainType(), real);
}

// A plain type is its own answer or the one kept from the first question:
// both must be what the type factory makes without qualifiers.
TEST_F(IrTest, PlainTypesAreTheFactorysUnqualifiedTypes) {
    // Bound to the module so that the last base below carries a scope, unlike the ones made by
    // types.
    CG::TypeFactory inModule(ctx, module);
    CG::Type* named = types->withName(types->integerType(16, true), "myInt");
    const std::vector<CG::Type*> bases = {real,
                                          types->integerType(16, true),
                                          named,
                                          types->pointerType(real),
                                          types->staticMatrixType(real, {2, 3}),
                                          types->complexType(real),
                                          inModule.integerType(8, false)};
    for (CG::Type* base : bases) {
        // Takes the context and scope of the base itself: the same description in another scope is
        // another object and would not compare equal.
        CG::TypeFactory factory(base->ctx(), base->scope());
        EXPECT_EQ(base->plainType(), base) << base->toString();
        EXPECT_EQ(cg_type_plain_type(base), base);
        for (CG::Type* qualified :
             {base->makeReadOnly(), base->makeVolatile(), base->makeReadOnly()->makeVolatile()}) {
            // The empty qualifier set replaces the one on the type instead of adding nothing to
            // it, so const, volatile or both are dropped here.
            CG::Type* expected = factory.withQualifiers(qualified, CG::TypeQualifiers());
            EXPECT_EQ(qualified->plainType(), expected) << qualified->toString();
            // Asked again: the kept answer.
            EXPECT_EQ(qualified->plainType(), expected);
            EXPECT_EQ(expected, base);
            // Only the qualifiers go. For the named integer the name myInt must survive being
            // qualified and made plain again.
            EXPECT_STREQ(qualified->plainType()->name(), base->name());
        }
    }
    // The C function passes null through, so a caller may ask about a type that is absent.
    EXPECT_EQ(cg_type_plain_type(nullptr), nullptr);
}

// The types of a kind alone, and the integers of up to 64 bits, are kept per
// context once made without a scope; with a scope, in another context, or
// copied there and back, each description is still one object of its own.
TEST_F(IrTest, TypesOfAKindAloneAreOneObjectPerContextAndScope) {
    using Make = CG::Type* (*)(CG::TypeFactory&);
    // Lambdas without captures convert to the plain function pointer Make, so one request can be
    // put to three different factories. The widths 64 and 65 lie on either side of the limit for
    // kept integers, and both must behave alike to the caller.
    const Make makers[] = {
        [](CG::TypeFactory& f) -> CG::Type* { return f.voidType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.booleanType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.charType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.doubleType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.singleType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.stringType(); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(1, true); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(8, false); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(16, true); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(64, false); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(65, true); },
        [](CG::TypeFactory& f) -> CG::Type* { return f.integerType(1025, false); },
    };
    CG_Ctx* other = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
    for (Make make : makers) {
        CG::TypeFactory inModule(ctx, module);
        CG::TypeFactory elsewhere(other);
        // The scoped one first: the one without a scope is not made by it.
        CG::Type* there = make(inModule);
        CG::Type* here = make(*types);
        SCOPED_TRACE(here->toString());
        EXPECT_EQ(here->scope(), nullptr);
        EXPECT_EQ(there->scope(), module);
        EXPECT_NE(here, there);
        EXPECT_EQ(make(*types), here);
        // Adding a qualifier and taking it away again must lead back to the kept object, not to a
        // second one of the same description.
        EXPECT_EQ(CG::TypeFactory(ctx).withQualifiers(here->makeReadOnly(), {}), here);
        // The first two arguments of copy() are the target context and scope. A null scope leads
        // from the module's type to the one without a scope, and the next check goes the opposite
        // way.
        EXPECT_EQ(there->copy(ctx, nullptr, nullptr, {}), here);
        EXPECT_EQ(here->copy(ctx, module, nullptr, {}), there);
        // This factory has no scope either, so away and here differ by their context alone.
        CG::Type* away = make(elsewhere);
        EXPECT_NE(away, here);
        EXPECT_EQ(away->ctx(), other);
        EXPECT_EQ(here->copy(other, nullptr, nullptr, {}), away);
    }
    cg_ctx_destroy(other);
}

// Asked in either order of signedness, an integer type is of the width and
// signedness asked, and the same object asked again.
TEST_F(IrTest, IntegerTypesAreOfTheWidthAndSignednessAsked) {
    for (int bits : {1, 7, 8, 16, 32, 63, 64, 65, 128}) {
        for (bool signedFirst : {false, true}) {
            // A new context for each width and order makes the first request really the first one.
            // Types kept from an earlier round could otherwise hide a dependence on the order.
            CG_Ctx* fresh = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
            CG::TypeFactory factory(fresh);
            // With signedFirst false the requests run unsigned, then signed; with true they run
            // the other way round.
            for (bool isSigned : {signedFirst, !signedFirst}) {
                CG::IntegerType* type = factory.integerType(bits, isSigned);
                EXPECT_EQ(type->bits(), bits);
                EXPECT_EQ(type->isSigned(), isSigned);
                EXPECT_EQ(factory.integerType(bits, isSigned), type);
            }
            // Both types exist by now, so this fails if the two signednesses of a width ever share
            // one kept entry.
            EXPECT_NE(factory.integerType(bits, true), factory.integerType(bits, false));
            cg_ctx_destroy(fresh);
        }
    }
}

TEST_F(IrTest, TypesOfAnotherScopeAreOtherObjects) {
    CG::TypeFactory inModule(ctx, module);
    CG::Type* here = types->integerType(8, false);
    CG::Type* there = inModule.integerType(8, false);
    EXPECT_NE(here, there);
    EXPECT_EQ(there->scope(), module);
    // By default equals() takes the scope into account. The next check passes only because it asks
    // for scopes to be ignored.
    EXPECT_FALSE(here->equals(there));
    EXPECT_TRUE(here->equals(there, Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES));
    // Copying into the scope a type already belongs to gives the type itself.
    EXPECT_EQ(there->copy(ctx, module, nullptr, {}), there);
    EXPECT_EQ(here->copy(ctx, module, nullptr, {}), there);
}

// A function type is one object per scope and signature, asked the first time
// or again; a split of the same types into inputs and outputs, another order,
// another scope or a named copy is another object.
TEST_F(IrTest, FunctionTypesAreOneObjectPerScopeAndSignature) {
    CG::TypeFactory inModule(ctx, module);
    CG::Type* i8 = types->integerType(8, true);
    // One request to a factory. The factory pointer stands for the scope, so equal inputs and
    // outputs can be listed under two scopes.
    struct Signature {
        CG::TypeFactory* factory;
        std::vector<CG::Type*> inputs;
        std::vector<CG::Type*> outputs;
    };
    // The rows are near misses of each other: {real, real} to nothing and {real} to {real} split
    // the same two types differently, {real, i8} and {i8, real} swap the order, and the last two
    // repeat earlier signatures in the module's scope.
    const std::vector<Signature> signatures = {
        {types.get(), {}, {}},
        {types.get(), {real}, {real}},
        {types.get(), {real, real}, {}},
        {types.get(), {real}, {real, real}},
        {types.get(), {real, i8}, {real}},
        {types.get(), {i8, real}, {real}},
        {types.get(), {real}, {i8}},
        {&inModule, {real}, {real}},
        {&inModule, {}, {}},
    };
    // Holds the types of the earlier rows. Comparing each new type with all of them covers every
    // pair of rows once.
    std::vector<CG::Type*> made;
    for (const Signature& s : signatures) {
        CG::FcnType* first = s.factory->fcnType(s.inputs, s.outputs);
        EXPECT_EQ(s.factory->fcnType(s.inputs, s.outputs), first);
        EXPECT_EQ(first->inputs(), s.inputs);
        EXPECT_EQ(first->outputs(), s.outputs);
        EXPECT_EQ(first->scope(), s.factory->scope());
        for (CG::Type* other : made) {
            EXPECT_NE(first, other) << made.size();
        }
        made.push_back(first);
        // Naming gives a separate object and must not rename the kept one: the repeated request
        // below still finds first.
        CG::Type* named = s.factory->withName(first, "signature");
        EXPECT_NE(named, first);
        EXPECT_EQ(s.factory->fcnType(s.inputs, s.outputs), first);
    }
    // A function's type is the one of its signature, however many arguments.
    for (int numInputs : {0, 1, 7, 8, 12}) {
        // The builder holds the names until it creates the function.
        const std::string name = "g" + std::to_string(numInputs);
        // Filled completely before the first c_str() is taken. If the vector grew between the
        // addInput calls, the strings could move and the builder would be left with dangling
        // pointers.
        std::vector<std::string> inputNames;
        for (int i = 0; i < numInputs; ++i) {
            inputNames.push_back("u" + std::to_string(i));
        }
        CG::FcnBuilder builder(module, name.c_str(), nullptr, 1, false, false);
        std::vector<CG::Type*> inputs;
        for (int i = 0; i < numInputs; ++i) {
            // Even positions get real and odd ones i8, so three inputs would be real, i8, real,
            // and a mix-up of positions shows in the type.
            inputs.push_back(i % 2 == 0 ? real : i8);
            builder.addInput(inputs.back(), inputNames[static_cast<std::size_t>(i)].c_str());
        }
        CG::Fcn* g = builder.addOutput(i8, "y").create();
        EXPECT_EQ(g->type(), types->fcnType(inputs, {i8})) << numInputs;
        // Adding an output to a finished function changes its type: the outputs go from {i8} to
        // {i8, real}, and type() has to follow.
        g->addOutput(real, "z");
        EXPECT_EQ(g->type(), types->fcnType(inputs, {i8, real})) << numInputs;
    }
}

TEST_F(IrTest, EqualsTypesOfAnotherContextOnlyWhenScopesAreIgnored) {
    CG_Ctx* other = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
    CG::TypeFactory otherTypes(other);
    CG::Type* mine = types->pointerType(types->integerType(32, true));
    CG::Type* theirs = otherTypes.pointerType(otherTypes.integerType(32, true));
    EXPECT_FALSE(mine->equals(theirs));
    // The flags stand for enumerations, scopes, names, dimensions, qualifiers and structure tags,
    // in that order. Only scopes is set, and that also lifts the difference of context.
    EXPECT_TRUE(mine->equals(theirs, 0, 1, 0, 0, 0, 0));
    EXPECT_TRUE(cg_type_equals_type_structural(mine, theirs));
    CG::Type* copied = mine->copy(other, nullptr, nullptr, {});
    // The copy is looked up among the types of the target context, so it is the very object that
    // otherTypes made before.
    EXPECT_EQ(copied, theirs);
    cg_ctx_destroy(other);
}

TEST_F(IrTest, EachEqualsOptionIgnoresItsOwnAspect) {
    CG::TypeFactory inModule(ctx, module);
    CG::Type* int16 = types->integerType(16, true);
    CG::StructField field;
    field.name = "a";
    field.type = int16;
    // Two types that differ in one aspect. The option is the position, in the flag list of
    // equals(), of the flag that hides this difference; position 0, for enumerations, has no pair.
    struct Pair {
        const char* what;
        Type* a;
        Type* b;
        int option; // 1 scopes, 2 names, 3 dims, 4 qualifiers, 5 structure tags
    };
    // The dims pair differs in the number of dimensions too, 2 by 3 against a single 6. In the
    // qualifiers pair the const sits on the pointee, so ignoring it has to work below the top
    // level.
    const Pair pairs[] = {
        {"scope", int16, inModule.integerType(16, true), 1},
        {"name", types->withName(int16, "myInt_T"), int16, 2},
        {"dims", types->staticMatrixType(real, {2, 3}), types->staticMatrixType(real, {6}), 3},
        {"qualifiers", types->pointerType(int16->makeReadOnly()), types->pointerType(int16), 4},
        {"struct tag", types->structType("A", nullptr, {field}),
         types->structType("B", nullptr, {field}), 5},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        int options[6] = {0, 0, 0, 0, 0, 0};
        // With all flags at 0 the pair must differ, or the check with the flag set would prove
        // nothing.
        EXPECT_FALSE(p.a->equals(p.b, options[0], options[1], options[2], options[3], options[4],
                                 options[5]));
        // For the dims pair the option is 3, so the flags become 0, 0, 0, 1, 0, 0.
        options[p.option] = 1;
        EXPECT_TRUE(p.a->equals(p.b, options[0], options[1], options[2], options[3], options[4],
                                options[5]));
        // Every other option alone does not help.
        for (int other = 1; other < 6; ++other) {
            if (other == p.option) {
                continue;
            }
            int alone[6] = {0, 0, 0, 0, 0, 0};
            alone[other] = 1;
            EXPECT_FALSE(
                p.a->equals(p.b, alone[0], alone[1], alone[2], alone[3], alone[4], alone[5]))
                << "option " << other;
        }
    }
    // The enumeration option has nothing to ignore.
    EXPECT_TRUE(int16->equals(int16, Type::IGNORE_ENUMS));
}

TEST_F(IrTest, StructuresWithDifferentFieldsDiffer) {
    CG::StructField a;
    a.name = "a";
    a.type = real;
    // Copying the first field keeps its type, so the field name is the only difference; even the
    // structure tag S is the same.
    CG::StructField b = a;
    b.name = "b";
    EXPECT_FALSE(cg_type_equals_type_structural(types->structType("S", nullptr, {a}),
                                                types->structType("S", nullptr, {b})));
}

TEST_F(IrTest, FixedPointWithTrivialScalingIsAnInteger) {
    EXPECT_EQ(types->fixptTypeBinptScaling(true, 16, 0), types->integerType(16, true));
    // The last argument is a power-of-two exponent. With 0 the stored number is the value, hence
    // the plain integer above; with -2 one step is 0.25, so a stored 5 means 1.25.
    CG::Type* q = types->fixptTypeBinptScaling(true, 16, -2);
    ASSERT_TRUE(CG::FixptType::isa(q));
    EXPECT_EQ(q->toString(), "sfix16_En2");
    EXPECT_EQ(types->containerType(q), types->integerType(16, true));
    // The container is the integer that holds the stored number. Here 12 bits go up to 16, and the
    // exponent 3 has no influence.
    EXPECT_EQ(types->containerType(types->fixptTypeBinptScaling(false, 12, 3)),
              types->integerType(16, false));
    fxpDataTypeProp p;
    // The call fills p, so the test stops here on failure instead of reading properties that were
    // not set.
    ASSERT_TRUE(CG::FixptType::tryCreateFxpDtpProp(q, p));
    EXPECT_EQ(p.wordLength, 16);
    EXPECT_EQ(p.fixedExponent, -2);
    EXPECT_FALSE(CG::FixptType::tryCreateFxpDtpProp(types->charType(), p));
    // The search goes through the matrix to its element type.
    EXPECT_TRUE(cg_type_contains_fixed_point_type(types->staticMatrixType(q, {4})));
    EXPECT_EQ(cg_type_fixed_point_base(q), types->integerType(16, true));
}

TEST_F(IrTest, TypeTexts) {
    struct Case {
        Type* type;
        const char* text;
    };
    // A name given by withName replaces the text derived from the width, so the 64-bit integer
    // prints as ptrdiff_t. A symbolic size is printed by its identifier, next to plain numbers.
    const Case cases[] = {
        {types->integerType(8, false), "uint8_T"},
        {types->singleType(), "real32_T"},
        {types->booleanType(), "boolean_T"},
        {types->pointerType(types->voidType()), "void*"},
        {types->staticMatrixType(real, {2, 3}), "real_T[2][3]"},
        {types->complexType(types->integerType(16, true)), "cint16_T"},
        {real->makeReadOnly(), "const real_T"},
        {types->withName(types->integerType(64, true), "ptrdiff_t"), "ptrdiff_t"},
        {types->staticMatrixType(real, {CG::Size64::idSize("N"), CG::Size64(2)}), "real_T[N][2]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type->toString(), c.text);
    }
}

TEST_F(IrTest, MatrixSizes) {
    CG::StaticMatrixType* m = types->staticMatrixType(real, {2, 3});
    EXPECT_EQ(m->numElements(), 6u);
    EXPECT_FALSE(m->isVector());
    EXPECT_TRUE(types->staticMatrixType(real, {1, 5})->isVector());
    CG::StaticMatrixType* open = types->staticMatrixType(real, {CG::Size64::unknown()});
    EXPECT_FALSE(open->hasKnownSize());
    // An unknown size is stored with all 64 bits set, so the raw value must not be used as an
    // extent.
    EXPECT_EQ(open->dimensions()[0].rawValue(), ~std::uint64_t(0));
    // Asking for the number of elements needs a known size and asserts otherwise. This handler
    // turns the failed assertion into an exception for EXPECT_THROW, so it has to exist before the
    // call.
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(open->numElements(), CG::AssertionFailure);
}

TEST_F(IrTest, ComplexForms) {
    CG::Type* hi = types->complexType(real);
    // The high form is the complex type itself; the low form is a structure in which im has index
    // 1. Creating the low form directly from the element type gives the same object.
    CG::Type* lo = cg_type_complex_lower(hi);
    EXPECT_TRUE(cg_type_is_complex_hi(hi));
    EXPECT_TRUE(cg_type_is_complex_lo(lo));
    EXPECT_TRUE(CG::StructType::isa(lo));
    EXPECT_EQ(CG::StructType::cast(lo)->fieldIndex("im"), 1);
    EXPECT_EQ(lo, cg_type_complex_low_create(ctx, real));
    // Both layers are removed, first the matrix of three elements and then the complex type, which
    // leaves real.
    EXPECT_EQ(CG::TypeTools::stripMatrixAndComplex(types->staticMatrixType(hi, {3})), real);
    EXPECT_TRUE(cg_type_contains_complex_type(types->pointerType(hi)));
}

// The layers around the innermost type are rebuilt around the new one: four complex doubles become
// four complex singles. A type without layers, such as real, is simply replaced.
TEST_F(IrTest, ReplaceBaseKeepsTheStructure) {
    CG::Type* m = types->staticMatrixType(types->complexType(real), {4});
    CG::Type* single = types->singleType();
    EXPECT_EQ(CG::TypeTools::replaceBase(m, single),
              types->staticMatrixType(types->complexType(single), {4}));
    EXPECT_EQ(CG::TypeTools::replaceBase(real, single), single);
}

TEST_F(IrTest, BuiltInTypesByNumber) {
    EXPECT_EQ(cg_ctx_type(ctx, 3), types->doubleType());
    EXPECT_EQ(cg_ctx_type(ctx, 12), types->singleType());
    EXPECT_EQ(cg_ctx_type(ctx, 4), types->integerType(8, true));
    EXPECT_EQ(cg_ctx_type(ctx, 10), types->integerType(32, false));
    // A number without a built-in type is answered with null, not with an assertion.
    EXPECT_EQ(cg_ctx_type(ctx, 99), nullptr);
}

// The word lengths are looked up at each request and not when the factory is made: the same
// factory gives a 16-bit int after the change and a 32-bit one after the reset.
TEST_F(IrTest, TargetIntegerWidthsFollowTheCurrentWordLengths) {
    CG::WordLengths small;
    small.intBits = 16;
    small.longBits = 32;
    ctx->setCurrentHWWordLengths(small);
    EXPECT_EQ(types->intType(), types->integerType(16, true));
    EXPECT_EQ(types->longType(false), types->integerType(32, false));
    EXPECT_EQ(CG::CDatatypeInfo(ctx).bitsPerInt(), 16);
    ctx->resetHWWordLengths();
    EXPECT_EQ(types->intType(), types->integerType(32, true));
}

TEST_F(IrTest, SymbolicSizesAreCopiedIntoTheTargetStrings) {
    CG_Ctx* other = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
    std::string name = "N";
    // Identifier strings belong to a context, and the same text asked twice there gives the same
    // pointer. That is why the checks below compare pointers as well as text.
    CG::Size64 symbolic = CG::Size64::idSize(cg_string_create(ctx, name.c_str()));
    CG::SymbolicSizeCopyVisitor copier(other);
    copier.visit(symbolic);
    copier.visit(CG::Size64(4));
    copier.visit(CG::Size64::unknown());
    // Copies come back in the reverse order of the visits: unknown first, then 4, then N.
    EXPECT_TRUE(copier.getCopy().isUnknown());
    EXPECT_EQ(copier.getCopy().value(), 4u);
    // Each getCopy() takes its result away, so the size is kept in a variable for the several
    // checks that follow.
    CG::Size64 copied = copier.getCopy();
    EXPECT_STREQ(copied.identifier(), "N");
    EXPECT_EQ(copied.identifier(), cg_string_create(other, "N"));
    EXPECT_NE(copied.identifier(), symbolic.identifier());
    // Sizes compare by the text of the identifier: these two hold different pointers and are still
    // equal.
    EXPECT_EQ(copied, symbolic);

    // A matrix type copied into the other context takes its sizes along.
    CG::Type* matrix = types->staticMatrixType(real, {symbolic, CG::Size64(2)});
    CG::MatrixType* there = CG::MatrixType::cast(matrix->copy(other, nullptr, "m_T", {}));
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(there->ctx(), other);
    EXPECT_EQ(there->dimensions()[0].identifier(), cg_string_create(other, "N"));
    EXPECT_EQ(there->dimensions()[1].value(), 2u);
    cg_ctx_destroy(other);
}

} // namespace
