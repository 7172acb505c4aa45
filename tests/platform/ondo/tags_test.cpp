/*
 * Tests the tags that functions, variables and nodes carry. A tag is reached through the static
 * helpers of its class or by kind with findTag, and an object holds at most one of a kind. addTag
 * takes ownership and returns a plain pointer to the held tag; copyObjectAttributes and clone
 * carry tags to other objects. The later tests check what particular tags store and how source
 * locations reach nodes that are built or derived while a located node is the source.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/algorithmvekinfo.h>
#include <ondo/moxtags.h>
#include <ondo/sourcelocation.h>

#include <map>
#include <memory>

namespace {

using ondo_test::IrTest;

TEST_F(IrTest, TypedTagsAreFoundCreatedAndCleared) {
    // Asking does not create: with no tag held, the lookup gives null and the flag reads as false.
    EXPECT_EQ(CG::TagMoxLookup::getTag(f), nullptr);
    EXPECT_FALSE(CG::TagMoxLookup::isVisited(f));
    // With a second argument the same name sets the flag, creating the tag if it is missing.
    // getOrCreateTag below then finds that tag, so the count stays at one.
    CG::TagMoxLookup::isVisited(f, true);
    EXPECT_TRUE(CG::TagMoxLookup::isVisited(f));
    CG::Fcn* templ = libraryFcn("templ", 1, real);
    CG::TagMoxLookup::getOrCreateTag(f)->setTemplateFcn(templ);
    EXPECT_EQ(CG::TagMoxLookup::getTemplateFcn(f), templ);
    // One tag of a kind per object.
    EXPECT_EQ(f->numTags(), 1u);
    CG::TagNonAddressableVar::getOrCreateTag(x);
    EXPECT_TRUE(CG::TagNonAddressableVar::hasTag(x));
    CG::TagMoxLookup::clearTag(f);
    EXPECT_EQ(CG::TagMoxLookup::getTemplateFcn(f), nullptr);
    // A null object is accepted and has no tag.
    EXPECT_EQ(CG::TagMoxLookup::getTag(nullptr), nullptr);
}

// The kinds an object holds are kept apart from its list of tags: every way
// of adding and removing keeps the two in step.
TEST_F(IrTest, TagsOfEachKindAreFoundOnlyWhileHeld) {
    CG::Fcn* impl = libraryFcn("impl", 1, real);
    EXPECT_EQ(f->findTag(CG::TagKind::MoxMoveOutToIn), nullptr);
    // Removing a kind that is not held does nothing.
    f->removeTag(CG::TagKind::MoxMoveOutToIn);
    CG::TagMoxLookup::isVisited(f, true);
    CG::Tag* moved = f->addTag(std::make_unique<CG::TagMoxMoveOutToIn>(
        std::map<unsigned, unsigned>{}, -1, impl, false, false));
    EXPECT_EQ(f->findTag(CG::TagKind::MoxMoveOutToIn), moved);
    EXPECT_NE(f->findTag(CG::TagKind::MoxLookup), nullptr);
    EXPECT_EQ(f->findTag(CG::TagKind::SourceLocation), nullptr);
    // A tag of a held kind replaces the held one.
    CG::Tag* again = f->addTag(std::make_unique<CG::TagMoxMoveOutToIn>(
        std::map<unsigned, unsigned>{}, -1, impl, true, false));
    EXPECT_EQ(f->findTag(CG::TagKind::MoxMoveOutToIn), again);
    // The lookup tag and the second move tag make two; the replaced move tag is gone, so the
    // pointer to it must not be used any more.
    EXPECT_EQ(f->numTags(), 2u);
    f->removeTag(CG::TagKind::MoxMoveOutToIn);
    EXPECT_EQ(f->findTag(CG::TagKind::MoxMoveOutToIn), nullptr);
    EXPECT_NE(f->findTag(CG::TagKind::MoxLookup), nullptr);
    // Copies carry the kinds along with the tags.
    impl->copyObjectAttributes(*f);
    // The copy is made after the move tag was removed, so only the lookup tag arrives.
    EXPECT_NE(impl->findTag(CG::TagKind::MoxLookup), nullptr);
    EXPECT_EQ(impl->findTag(CG::TagKind::MoxMoveOutToIn), nullptr);
    CG::TagMoxLookup::clearTag(f);
    EXPECT_EQ(f->findTag(CG::TagKind::MoxLookup), nullptr);
    EXPECT_EQ(f->numTags(), 0u);
    // Every kind on one object.
    CG::Expr* read = nodes->varExpr(x);
    read->addTag(std::make_unique<CG::TagSourceLocation>("m/a"));
    read->derivedFrom(nodes->varExpr(y));
    EXPECT_NE(read->findTag(CG::TagKind::SourceLocation), nullptr);
    read->removeTag(CG::TagKind::SourceLocation);
    EXPECT_EQ(read->findTag(CG::TagKind::SourceLocation), nullptr);
    EXPECT_EQ(read->id(), CG_NODE);
}

// Removing the first, a middle or the last of an object's tags leaves the
// others found; a tag cloned from a held one joins another object alone.
TEST_F(IrTest, TagsStayFoundWhateverPlaceTheRemovedOneHad) {
    CG::Fcn* read = libraryFcn("tagged", 1, real);
    read->addTag(std::make_unique<CG::TagSourceLocation>("m/a"));
    read->addTag(std::make_unique<CG::TagNonAddressableVar>());
    CG::TagMoxLookup::isVisited(read, true);
    EXPECT_EQ(read->numTags(), 3u);
    // Added second of three, this is the middle one. The source location removed next was added
    // first, and the lookup tag removed at the end was added before the remaining one.
    read->removeTag(CG::TagKind::NonAddressableVar);
    EXPECT_NE(read->findTag(CG::TagKind::SourceLocation), nullptr);
    EXPECT_NE(read->findTag(CG::TagKind::MoxLookup), nullptr);
    read->removeTag(CG::TagKind::SourceLocation);
    EXPECT_EQ(read->findTag(CG::TagKind::SourceLocation), nullptr);
    EXPECT_NE(read->findTag(CG::TagKind::MoxLookup), nullptr);
    read->addTag(std::make_unique<CG::TagNonAddressableVar>());
    EXPECT_EQ(read->numTags(), 2u);

    CG::Expr* other = nodes->varExpr(x);
    // The clone is a separate tag. It stays on the other object when the original is removed from
    // this one.
    other->addTag(read->findTag(CG::TagKind::MoxLookup)->clone());
    EXPECT_EQ(other->numTags(), 1u);
    EXPECT_EQ(other->findTag(CG::TagKind::NonAddressableVar), nullptr);
    read->removeTag(CG::TagKind::MoxLookup);
    EXPECT_NE(other->findTag(CG::TagKind::MoxLookup), nullptr);
    EXPECT_NE(read->findTag(CG::TagKind::NonAddressableVar), nullptr);
    EXPECT_EQ(read->numTags(), 1u);
}

TEST_F(IrTest, MoveOutToInTagDescribesDelayedOutputs) {
    CG::Fcn* impl = libraryFcn("impl", 2, real);
    auto* tag =
        static_cast<CG::TagMoxMoveOutToIn*>(f->addTag(std::make_unique<CG::TagMoxMoveOutToIn>(
            std::map<unsigned, unsigned>{{0, 1}}, -1, impl, true, false)));
    EXPECT_TRUE(tag->hasOutputs());
    // The map sends output 0 to input 1. Output 1 has no entry, and the answer for that is -1.
    EXPECT_EQ(tag->moveOutToInIndex(0), 1);
    EXPECT_EQ(tag->moveOutToInIndex(1), -1);
    EXPECT_EQ(CG::TagMoxMoveOutToIn::getTag(f)->implFcn(), impl);
}

TEST_F(IrTest, OpaqueTagsInitialise) {
    CG::TagOpaqueFcnInfo* info = CG::TagOpaqueFcnInfo::getOrCreateTag(f);
    // The tag is created blank and filled by init in a second step.
    info->init(1027, "ZMK_OP_ADD", {-1, 0, 1}, 1);
    EXPECT_EQ(info->operation(), 1027);
    EXPECT_EQ(info->key(), "ZMK_OP_ADD");
    EXPECT_EQ(info->argumentMap().size(), 3u);

    CG::Type* int16 = types->integerType(16, true);
    CG::MathModes modes;
    modes.overflow = CG::OVERFLOW_SATURATE;
    auto* wrapper = CG::TagMOXAddMinusOpaqueInfoWrapper::getOrCreateTag(f);
    wrapper->init(nullptr, int16, int16, int16, types->integerType(32, true), modes, 1028,
                  "ZMK_OP_MINUS", {0, 1, 2}, 1);
    EXPECT_EQ(wrapper->inputType(1), int16);
    EXPECT_EQ(wrapper->mathModes().overflow, CG::OVERFLOW_SATURATE);
    // Tags travel with copies made for other objects.
    CG::Fcn* other = libraryFcn("other", 2, int16);
    // The wrapper tag comes along with the attributes, so its key can be read from the other
    // function.
    other->copyObjectAttributes(*f);
    EXPECT_EQ(CG::TagMOXAddMinusOpaqueInfoWrapper::getTag(other)->key(), "ZMK_OP_MINUS");
}

TEST_F(IrTest, TargetFunctionDataOwnsItsCopy) {
    {
        MemPool* pool = cg_pool_create_(ctx, "facade/corevekfacade", 1);
        CG::AlgorithmVekInfo* info = CG::AlgorithmVekInfo::getVekAlgInfo(146, pool);
        ASSERT_NE(info, nullptr);
        CG::TagTargetFunctionData::getOrCreateTag(f)->setInfo(info);
        // The pool that held the info is destroyed before the tag is read again. The tag must
        // therefore keep a copy of its own, or the checks below would read released memory.
        cg_pool_destroy(ctx, pool);
    }
    CG::AlgorithmVekInfo* kept = CG::TagTargetFunctionData::getTag(f)->info();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AlgorithmID(), 57);
    EXPECT_EQ(kept->kind(), CG::AlgorithmVekInfo::SINE);
}

TEST_F(IrTest, SourceLocationsTravelToDerivedAndNewNodes) {
    CG::Expr* read = nodes->varExpr(x);
    CG::ExprStmt* stmt = appendAssign(y, nodes->castExpr(read, real));
    // Only the statement gets the location. The search from the read climbs through the cast and
    // the assignment to find it.
    stmt->addTag(std::make_unique<CG::TagSourceLocation>("<S1>/Gain"));
    // The nearest location is found through the consumers.
    ASSERT_NE(CG::getNearbyTagNoDummy(read), nullptr);
    EXPECT_EQ(CG::getNearbyTagNoDummy(read)->text(), "<S1>/Gain");

    CG::Expr* made = nullptr;
    {
        // Nodes made while this object lives take the statement's location. It ends with the
        // block, so the next read, made outside, has none until it is derived from a located one.
        CG::TagCreatorSourceLocationPropagator propagate(stmt);
        made = nodes->varExpr(y);
    }
    CG::Expr* after = nodes->varExpr(y);
    EXPECT_EQ(CG::TagSourceLocation::getTag(made)->text(), "<S1>/Gain");
    EXPECT_EQ(CG::TagSourceLocation::getTag(after), nullptr);
    after->derivedFrom(made);
    EXPECT_EQ(CG::TagSourceLocation::getTag(after)->text(), "<S1>/Gain");

    // Dummy locations do not count.
    CG::Expr* lone = nodes->varExpr(x);
    // A tag made without a text is a dummy, and the search passes over it.
    lone->addTag(std::make_unique<CG::TagSourceLocation>());
    EXPECT_EQ(CG::getNearbyTagNoDummy(lone), nullptr);
}

// A call built while a node with a location is the source takes the location,
// and so does the callee constant the builder makes for it; a callee constant
// handed to the builder keeps what it had. Without a source nothing is tagged.
TEST_F(IrTest, NewCallsAndTheirNewCalleesTakeTheLocation) {
    CG::Fcn* sin = libraryFcn("sin", 1, real);
    CG::ExprStmt* stmt = appendAssign(y, nodes->varExpr(x));
    stmt->addTag(std::make_unique<CG::TagSourceLocation>("<S2>/Fcn"));
    auto locationOf = [](const CG::Node* node) -> std::string {
        const CG::TagSourceLocation* tag = CG::TagSourceLocation::getTag(node);
        return tag == nullptr ? "none" : tag->text();
    };
    struct Case {
        bool withSource;
        bool givenCallee;
        const char* call;
        const char* callee;
    };
    const Case cases[] = {
        {true, false, "<S2>/Fcn", "<S2>/Fcn"},
        {true, true, "<S2>/Fcn", "none"},
        {false, false, "none", "none"},
        {false, true, "none", "none"},
    };
    for (const Case& c : cases) {
        // Made before the propagator exists, so a given callee has no location. Created any later
        // in the round, it would take the statement's and the second case would fail.
        CG::ConstExpr* given = c.givenCallee ? nodes->fcnExpr(sin) : nullptr;
        // Held by pointer so that it can be left out, and declared at loop level so that it lasts
        // until the call and its argument are built.
        std::unique_ptr<CG::TagCreatorSourceLocationPropagator> propagate;
        if (c.withSource) {
            propagate = std::make_unique<CG::TagCreatorSourceLocationPropagator>(stmt);
        }
        CG::CallExprBuilder builder(cfg->pool(), nodes.get());
        if (given != nullptr) {
            builder.setCalleeExpr(given);
        } else {
            builder.setCallee(sin);
        }
        CG::CallExpr* made = builder.addInput(nodes->varExpr(x)).create();
        SCOPED_TRACE(std::string(c.withSource ? "source" : "no source") +
                     (c.givenCallee ? ", given callee" : ", new callee"));
        EXPECT_EQ(locationOf(made), c.call);
        EXPECT_EQ(locationOf(made->calleeExpr()), c.callee);
        // The argument is also made while the source is set, so it carries the same location as
        // the call.
        EXPECT_EQ(locationOf(made->input(0)), c.call);
        EXPECT_EQ(made->calleeFcn(), sin);
        EXPECT_EQ(made->calleeExpr()->outData(), made);
        EXPECT_EQ(made->calleeExpr()->outDataDstIndex(), 0);
    }
}

TEST_F(IrTest, CopyCompleteTagHoldsArgumentIndices) {
    CG::MemcpyCompleteCopyTag* tag = CG::MemcpyCompleteCopyTag::getOrCreateTag(f);
    // The first argument is the index of the destination and the second that of the source.
    tag->setArgIndex(0, 1);
    EXPECT_EQ(tag->dstIndex(), 0);
    EXPECT_EQ(tag->srcIndex(), 1);
}

} // namespace
