/*
 * Judges whether an add or minus group behaves like one exact operation followed by a single cast
 * (cast-after-op), or like casting both inputs to the output type and operating there
 * (cast-before-op). Fixed-point types are reduced to integer ranges on power-of-two grids, and
 * these value sets are walked through each chain of conversions, tracking what is rounded,
 * overflowed or rescaled. Analysis::run first rejects groups whose scalings do not match, then
 * fills the state shared by the two tests, so it must run before castAfterOp and castBeforeOp.
 * Groups with a type that is not fixed point take a separate path based on type containment alone.
 */
#include "addminusanalysis.h"

#include <libnumra/fxpsupersets.h>
#include <libnumracore/castoracle.h>
#include <libnumracore/exactscaling.h>
#include <libnumracore/roundingequivalence.h>

#include <algorithm>
#include <optional>

using namespace FXPCORE;

namespace FXP {

namespace {

using Conversion = AlgoClassifierBuilder::Conversion;
using Diagnostic = AlgoClassifier::DiagnosticsT;

// Once every type of a group shares one slope adjustment factor and has no
// bias, its values are k * 2^exponent for the stored integers k in [low,
// high]; the factor drops out of every question.
struct Grid {
    // The bounds are stored integers, not real values: exponent -4 with low -128 and high 127
    // stands for -8 to 7.9375 in steps of 0.0625, before the common factor.
    long long exponent = 0;
    BigInt low;
    BigInt high;
};

struct TypeGrid {
    Grid grid;
    bool isSigned = true;
    int wordLength = 0;
};

// Takes a record whose scaling is already normalized. The exact scaling is dereferenced unchecked,
// so callers must first have seen ExactScaling::of succeed: checkScalings does that for the
// group's types, and walkInput for a tightened type.
Grid gridOf(const fxpDataTypeProp& normalized) {
    const auto scaling = ExactScaling::of(normalized);
    return Grid{normalized.fixedExponent, scaling->storedMin(), scaling->storedMax()};
}

// The bit count must not be negative, because the conversion to unsigned would turn it into a huge
// shift. Callers subtract the smaller exponent from the larger one.
BigInt shiftedUp(const BigInt& value, long long bits) {
    return value << static_cast<unsigned>(bits);
}

// Every value of `inner` is one of `outer`'s.
bool contains(const Grid& outer, const Grid& inner) {
    // A range with more than one point on a finer grid is refused even if its bounds are on the
    // coarse grid, since the points between them are not.
    if (inner.exponent < outer.exponent) {
        // A finer grid fits only as a single point that lies on the coarse one.
        if (inner.low != inner.high) {
            return false;
        }
        const Rational position = Rational(inner.low) * powerOfTwo(inner.exponent - outer.exponent);
        return isInteger(position) && numerator(position) >= outer.low &&
               numerator(position) <= outer.high;
    }
    // With the coarser or equal grid inside, comparing the ends is enough. For example, -32 to 31
    // at exponent -2 becomes -128 to 124 at exponent -4, which fits a signed 8-bit range.
    const long long bits = inner.exponent - outer.exponent;
    return shiftedUp(inner.low, bits) >= outer.low && shiftedUp(inner.high, bits) <= outer.high;
}

// Containment is tested both ways instead of comparing fields, because a single point can be
// written on different grids: 4 at exponent 0 equals 1 at exponent 2.
bool sameValues(const Grid& a, const Grid& b) {
    return contains(a, b) && contains(b, a);
}

// Models a reinterpretation: the stored bounds stay and the real values scale by 2^exponentChange.
Grid moved(const Grid& grid, long long exponentChange) {
    return Grid{grid.exponent + exponentChange, grid.low, grid.high};
}

// The set is described by its two ends, so after a cast it is a covering range and not a list of
// the values that really occur. The two flags are kept apart because the tests tolerate overflow
// in places where they refuse rounding.
struct CastOutcome {
    Grid values;
    bool rounded = false;
    bool overflowed = false;
};

// The values that a cast to `target` makes of `values`.
CastOutcome castValues(const Grid& values, const Grid& target, fxpModeRounding rounding,
                       fxpModeOverflow overflow) {
    // When everything fits, the set keeps its own exponent instead of taking the target's. A later
    // narrowing cast can then still be recognised as harmless.
    if (contains(target, values)) {
        return CastOutcome{values, false, false};
    }
    // The simplest mode is evaluated as floor here. This affects only the computed bounds; the
    // conversion itself keeps its original mode for the oracle.
    const fxpModeRounding mode = rounding == FXP_ROUND_SIMPLEST ? FXP_ROUND_FLOOR : rounding;
    // Turns stored integers of the source grid into positions on the target grid. From exponent -4
    // to -2 the scale is 1/4, so a high of 127 lands at 31.75 and rounds to 32 under nearest.
    const Rational scale = powerOfTwo(values.exponent - target.exponent);
    const Rational lowPosition = Rational(values.low) * scale;
    const Rational highPosition = Rational(values.high) * scale;
    CastOutcome outcome;
    outcome.rounded =
        values.exponent < target.exponent && !(values.low == values.high && isInteger(lowPosition));
    // Rounding preserves order, so rounding the two ends bounds every value between them. Overflow
    // is judged after rounding because rounding itself can push a value past the range, as with
    // 31.75 going to 32 when the target ends at 31.
    BigInt low = roundToInteger(lowPosition, mode);
    BigInt high = roundToInteger(highPosition, mode);
    outcome.overflowed = low < target.low || high > target.high;
    if (outcome.overflowed) {
        if (overflow == FXP_OVERFLOW_SATURATE) {
            // Both ends are clamped from both sides, since the whole set may lie outside the
            // target. Values 20 to 30 cast to -8 to 7 collapse to the single point 7.
            low = std::min(std::max(low, target.low), target.high);
            high = std::max(std::min(high, target.high), target.low);
        } else {
            // Wrapping does not preserve order, so the images of the two ends bound nothing; the
            // full target range is taken instead.
            low = target.low;
            high = target.high;
        }
    }
    outcome.values = Grid{target.exponent, low, high};
    return outcome;
}

// Computes the exact result range on the finer of the two grids, so nothing is rounded. For minus,
// the lowest result pairs a's low with b's high: two ranges of -128 to 127 give -255 to 255, while
// adding them gives -256 to 254.
Grid combine(const Grid& a, const Grid& b, AlgoClassifier::Operation kind) {
    const long long exponent = std::min(a.exponent, b.exponent);
    const BigInt aLow = shiftedUp(a.low, a.exponent - exponent);
    const BigInt aHigh = shiftedUp(a.high, a.exponent - exponent);
    const BigInt bLow = shiftedUp(b.low, b.exponent - exponent);
    const BigInt bHigh = shiftedUp(b.high, b.exponent - exponent);
    if (kind == AlgoClassifier::Operation::Add) {
        return Grid{exponent, aLow + bLow, aHigh + bHigh};
    }
    return Grid{exponent, aLow - bHigh, aHigh - bLow};
}

// Zero has no highest set bit, so it is answered before msb is asked.
unsigned bitsOf(const BigInt& magnitude) {
    return magnitude == 0 ? 0 : msb(magnitude) + 1;
}

// The narrowest fixed-point type that holds a set of values.
fxpDataTypeProp hullType(const Grid& values, double slopeAdjustmentFactor) {
    const bool isSigned = values.low < 0;
    unsigned bits = 0;
    if (isSigned) {
        // In two's complement, n bits reach down to -2^(n-1), so -low - 1 is what has to fit
        // beside the sign bit. For -256 to 254 this gives 255 and 254, 8 bits each, and 9 with the
        // sign; -128 to 128 also needs 9 because of its upper end.
        const BigInt negative = -values.low - 1;
        bits = std::max(bitsOf(negative), values.high > 0 ? bitsOf(values.high) : 0u) + 1;
    } else {
        // The set holding only 0 still gets one bit, as a word length of 0 would not be a usable
        // type.
        bits = std::max(1u, bitsOf(values.high));
    }
    return fxpDataTypeProp(FXP_DT_FIXPT, isSigned, static_cast<int32_t>(bits),
                           static_cast<int32_t>(values.exponent), slopeAdjustmentFactor, 0.0);
}

// Keeps the order of the first list. An empty result means that no single rounding mode suits both
// inputs.
std::vector<fxpModeRounding> intersect(const std::vector<fxpModeRounding>& a,
                                       const std::vector<fxpModeRounding>& b) {
    std::vector<fxpModeRounding> result;
    for (fxpModeRounding mode : a) {
        if (std::find(b.begin(), b.end(), mode) != b.end()) {
            result.push_back(mode);
        }
    }
    return result;
}

// A walk through conversions, at most one of which changes values.
struct Walk {
    bool understood = true;
    Grid values;
    long long shift = 0; // exponent change of all reinterpretations so far
    TypeGrid current;
    struct ValueChange {
        Conversion conversion;
        TypeGrid target;
        Grid before;
        // Subtracting this from the walk's final shift gives the rescaling that happened after the
        // cast, which is needed to express the cast's grid in the units at the end of the chain.
        long long shift; // at the cast
        CastOutcome outcome;
    };
    std::optional<ValueChange> change;

    void apply(const Conversion& conversion, const TypeGrid& target) {
        if (!understood) {
            return;
        }
        if (!conversion.isCast) {
            // The stored integers stay; so do the values relative to the grid.
            const long long change = target.grid.exponent - current.grid.exponent;
            // The set may be on a coarser grid than the current type after a value-keeping cast,
            // so it moves by the difference between the type exponents. Example: 1 at exponent -2,
            // cast to exponent -4, is stored as 4; reinterpreted at exponent 0 it is 4, or 1 at
            // exponent 2, a move of 4.
            values = moved(values, change);
            shift += change;
            current = target;
            if (!contains(target.grid, values)) {
                understood = false; // the stored integers wrap
            }
            return;
        }
        // A cast that changes none of the values that can occur leaves no trace except the new
        // current type, so any number of them may appear in a chain.
        if (contains(target.grid, values)) {
            current = target;
            return;
        }
        if (this->change) {
            understood = false; // a second value change cannot be one conversion
            return;
        }
        const CastOutcome outcome =
            castValues(values, target.grid, conversion.rounding, conversion.overflow);
        // The values before the cast and the shift so far are saved before values is overwritten;
        // the tests rebuild the cast's source type from them.
        this->change = ValueChange{conversion, target, values, shift, outcome};
        values = outcome.values;
        current = target;
    }
};

// Holds references to the caller's inputs, outputs and operation, so it must not outlive them.
class Analysis {
public:
    Analysis(const AlgoClassifierBuilder::Input (&inputs)[2],
             const std::vector<Conversion>& outputs,
             const AlgoClassifierBuilder::Operation& operation)
        : m_inputs(inputs), m_outputs(outputs), m_operation(operation) {}

    AddMinusVerdict run();

private:
    std::optional<Diagnostic> checkScalings();
    TypeGrid typeGrid(const fxpDataTypeProp& prop) const;
    Walk walkInput(int index) const;
    Walk walkOutput(const Grid& start) const;
    void castAfterOp(AddMinusVerdict& verdict);
    void castBeforeOp(AddMinusVerdict& verdict);
    AddMinusVerdict floatingPoint() const;

    const AlgoClassifierBuilder::Input (&m_inputs)[2];
    const std::vector<Conversion>& m_outputs;
    const AlgoClassifierBuilder::Operation& m_operation;
    // Slope adjustment factor of the operation's normalized type, set by checkScalings. Since the
    // grids leave it out, it must be put back whenever a real type is built for the oracle.
    double m_factor = 1.0;
    Walk m_inputWalks[2];
    long long m_outputShift = 0;
    TypeGrid m_output; // the type above the last output conversion
    TypeGrid m_operationType;
};

// Both input types must be set, as they are dereferenced here. The pointers refer into the
// caller's containers and stay valid only while those are unchanged.
std::vector<const fxpDataTypeProp*> groupTypes(const AlgoClassifierBuilder::Input (&inputs)[2],
                                               const std::vector<Conversion>& outputs,
                                               const fxpDataTypeProp& operation) {
    std::vector<const fxpDataTypeProp*> types;
    for (const auto& input : inputs) {
        types.push_back(&*input.type);
        for (const Conversion& conversion : input.conversions) {
            types.push_back(&conversion.type);
        }
    }
    types.push_back(&operation);
    for (const Conversion& conversion : outputs) {
        types.push_back(&conversion.type);
    }
    return types;
}

std::optional<Diagnostic> Analysis::checkScalings() {
    fxpDataTypeProp reference = m_operation.type;
    reference.normalizeScaling();
    m_factor = reference.slopeAdjustmentFactor;
    // The checks run as separate passes so that the diagnosis does not depend on the order of the
    // types: an unanalysable record anywhere wins over a bias, and a bias wins over a differing
    // slope factor.
    for (const fxpDataTypeProp* type : groupTypes(m_inputs, m_outputs, m_operation.type)) {
        if (!ExactScaling::of(*type)) {
            return AlgoClassifier::NOT_CLASSIFIED;
        }
    }
    for (const fxpDataTypeProp* type : groupTypes(m_inputs, m_outputs, m_operation.type)) {
        if (type->bias != 0.0) {
            return AlgoClassifier::NON_ZERO_NET_BIAS;
        }
    }
    for (const fxpDataTypeProp* type : groupTypes(m_inputs, m_outputs, m_operation.type)) {
        // Normalizing first makes equal slopes written differently comparable; only then is exact
        // comparison of the factors meaningful.
        fxpDataTypeProp normalized = *type;
        normalized.normalizeScaling();
        if (normalized.slopeAdjustmentFactor != m_factor) {
            return AlgoClassifier::NON_UNIT_NET_SLOPE;
        }
    }
    return std::nullopt;
}

TypeGrid Analysis::typeGrid(const fxpDataTypeProp& prop) const {
    fxpDataTypeProp normalized = prop;
    normalized.normalizeScaling();
    return TypeGrid{gridOf(normalized), prop.isSigned, prop.wordLength};
}

Walk Analysis::walkInput(int index) const {
    const AlgoClassifierBuilder::Input& input = m_inputs[index];
    Walk walk;
    walk.current = typeGrid(*input.type);
    walk.values = walk.current.grid;
    // A known range narrows the values but keeps the input's own grid.
    if (input.rangeTightened) {
        // The tightened type is not among the types checkScalings looked at, so its scaling is
        // checked here. If it does not match the group, it is ignored and the full range of the
        // input's type is used.
        fxpDataTypeProp tight = *input.rangeTightened;
        tight.normalizeScaling();
        const auto scaling = ExactScaling::of(tight);
        if (tight.isFixedPoint() && tight.bias == 0.0 && tight.slopeAdjustmentFactor == m_factor &&
            scaling) {
            const Grid range = gridOf(tight);
            const Rational scale = powerOfTwo(range.exponent - walk.values.exponent);
            // The bounds are rounded inwards, so only points of the input's own grid within the
            // known range remain. A high of 255 at exponent -6 is 63.75 on a grid of exponent -4
            // and becomes 63.
            const BigInt low = ceilOf(Rational(range.low) * scale);
            const BigInt high = floorOf(Rational(range.high) * scale);
            walk.values.low = std::max(walk.values.low, low);
            walk.values.high = std::min(walk.values.high, high);
            // If no grid point is left, the range says nothing usable and the full type is
            // restored, so that later steps do not work on an empty set.
            if (walk.values.low > walk.values.high) {
                walk.values = walk.current.grid;
            }
        }
    }
    for (const Conversion& conversion : input.conversions) {
        walk.apply(conversion, typeGrid(conversion.type));
    }
    return walk;
}

// The start set is in the operation's units and must lie within the operation's type, since the
// walk begins with that type as its current one.
Walk Analysis::walkOutput(const Grid& start) const {
    Walk walk;
    walk.current = m_operationType;
    walk.values = start;
    for (const Conversion& conversion : m_outputs) {
        walk.apply(conversion, typeGrid(conversion.type));
    }
    return walk;
}

AddMinusVerdict Analysis::run() {
    AddMinusVerdict verdict;
    verdict.caoRoundings = {m_operation.rounding};
    verdict.cboRoundings = {m_operation.rounding};
    verdict.caoOverflow = verdict.cboOverflow = m_operation.overflow;
    // This comes before groupTypes, which dereferences both input types. The verdict returned here
    // carries the operation's own modes.
    if (!m_inputs[0].type || !m_inputs[1].type) {
        return verdict;
    }
    for (const fxpDataTypeProp* type : groupTypes(m_inputs, m_outputs, m_operation.type)) {
        if (!type->isFixedPoint()) {
            return floatingPoint();
        }
    }
    if (const auto failure = checkScalings()) {
        verdict.cao = verdict.cbo = *failure;
        return verdict;
    }
    m_operationType = typeGrid(m_operation.type);
    m_output = m_outputs.empty() ? m_operationType : typeGrid(m_outputs.back().type);
    m_inputWalks[0] = walkInput(0);
    m_inputWalks[1] = walkInput(1);
    // Only the shift is taken from this walk; the two tests walk the outputs again with the values
    // they really expect.
    m_outputShift = walkOutput(m_operationType.grid).shift;
    // Reinterpretations must scale the inputs and the output alike, so that
    // the stored integers of inputs and output keep their relation.
    if (m_inputWalks[0].shift != m_inputWalks[1].shift || m_inputWalks[0].shift != -m_outputShift) {
        verdict.cao = verdict.cbo = AlgoClassifier::NON_UNIT_NET_SLOPE;
        return verdict;
    }
    castAfterOp(verdict);
    castBeforeOp(verdict);
    return verdict;
}

void Analysis::castAfterOp(AddMinusVerdict& verdict) {
    for (int i = 0; i < 2; ++i) {
        // Any value change ahead of the operation rules this form out, because the inputs would no
        // longer enter the sum exactly.
        if (!m_inputWalks[i].understood || m_inputWalks[i].change) {
            verdict.cao =
                i == 0 ? AlgoClassifier::INPUT0_CAST_CHAIN : AlgoClassifier::INPUT1_CAST_CHAIN;
            return;
        }
    }
    const Grid exact = combine(m_inputWalks[0].values, m_inputWalks[1].values, m_operation.kind);
    if (!contains(m_operationType.grid, exact)) {
        verdict.cao = AlgoClassifier::NOT_IDEAL_ACCUMULATOR;
        return;
    }
    const Walk walk = walkOutput(exact);
    if (!walk.understood) {
        verdict.cao = AlgoClassifier::OUTPUT_CAST_CHAIN;
        return;
    }
    if (!walk.change) {
        // Nothing is rounded or overflowed anywhere, so the modes cannot influence the result:
        // every rounding mode is offered and the overflow mode is reported as wrap.
        verdict.cao = AlgoClassifier::CLASSIFIED;
        verdict.caoRoundings = allRoundingModes();
        verdict.caoOverflow = FXP_OVERFLOW_WRAP;
        return;
    }
    // The one cast that changes values must give what a single cast to the
    // output gives: the output's grid, and its range unless nothing overflows.
    const Walk::ValueChange& change = *walk.change;
    // Adds the reinterpretations that follow the cast, giving the cast's grid in the output's
    // units. The ranges below need no such correction, as they compare stored integers, which a
    // reinterpretation keeps.
    const long long castExponent = change.target.grid.exponent + (m_outputShift - change.shift);
    const bool sameRange = change.target.grid.low == m_output.grid.low &&
                           change.target.grid.high == m_output.grid.high;
    if (castExponent != m_output.grid.exponent || (change.outcome.overflowed && !sameRange)) {
        verdict.cao = AlgoClassifier::OUTPUT_CAST_CHAIN;
        return;
    }
    // The exact result is expressed in the output's units and narrowed to the smallest type that
    // holds it, so the oracle can accept more rounding modes than it could for the operation's
    // full type.
    const fxpDataTypeProp source = hullType(moved(exact, m_outputShift), m_factor);
    const fxpDataTypeProp output = m_outputs.back().type;
    const CastOracle oracle(nullptr, source, output, change.conversion.rounding,
                            change.conversion.overflow);
    verdict.cao = AlgoClassifier::CLASSIFIED;
    verdict.caoRoundings = oracle.getEquivalentRoundingModes();
    verdict.caoOverflow =
        change.outcome.overflowed ? change.conversion.overflow : FXP_OVERFLOW_WRAP;
}

void Analysis::castBeforeOp(AddMinusVerdict& verdict) {
    // The output type as the operation sees it.
    const Grid output = moved(m_output.grid, -m_outputShift);
    std::vector<fxpModeRounding> roundings = allRoundingModes();
    std::optional<fxpModeOverflow> overflow;
    for (int i = 0; i < 2; ++i) {
        const Diagnostic failure =
            i == 0 ? AlgoClassifier::INPUT0_CAST_CHAIN : AlgoClassifier::INPUT1_CAST_CHAIN;
        const Walk& walk = m_inputWalks[i];
        // The check applies to the values after the chain, so an input whose cast already
        // saturated or wrapped into the output's range passes.
        if (!walk.understood || !contains(output, walk.values)) {
            verdict.cbo = failure;
            return;
        }
        if (!walk.change) {
            continue;
        }
        // The input's one value change must be the conversion to the output.
        const Walk::ValueChange& change = *walk.change;
        const long long castExponent = change.target.grid.exponent + (walk.shift - change.shift);
        const bool sameRange = change.target.grid.low == m_output.grid.low &&
                               change.target.grid.high == m_output.grid.high;
        if (castExponent != output.exponent || (change.outcome.overflowed && !sameRange)) {
            verdict.cbo = failure;
            return;
        }
        // Taking back the shift at the cast gives the source in the input's original units. These
        // match the output type's own units because the shifts cancel, so the oracle can be given
        // the output type directly.
        const fxpDataTypeProp source = hullType(moved(change.before, -change.shift), m_factor);
        const CastOracle oracle(nullptr, source,
                                m_outputs.empty() ? m_operation.type : m_outputs.back().type,
                                change.conversion.rounding, change.conversion.overflow);
        roundings = intersect(roundings, oracle.getEquivalentRoundingModes());
        if (change.outcome.overflowed) {
            // One overflow mode has to serve both inputs. An input that cannot overflow sets no
            // demand, so only two overflowing casts with different modes conflict.
            if (overflow && *overflow != change.conversion.overflow) {
                verdict.cbo = failure;
                return;
            }
            overflow = change.conversion.overflow;
        }
        if (roundings.empty()) {
            verdict.cbo = failure;
            return;
        }
    }

    const Grid sum = combine(m_inputWalks[0].values, m_inputWalks[1].values, m_operation.kind);
    std::optional<fxpModeOverflow> operationOverflow;
    if (contains(m_operationType.grid, sum)) {
        // Exact in the operation's type: what follows may only overflow, in
        // the output's range.
        const Walk walk = walkOutput(sum);
        if (!walk.understood) {
            verdict.cbo = AlgoClassifier::OUTPUT_CAST_CHAIN;
            return;
        }
        if (walk.change) {
            const Walk::ValueChange& change = *walk.change;
            const Grid target = moved(change.target.grid, -change.shift);
            // Rounding after the sum has no place in this form, and the overflow must happen at
            // exactly the output's range. A cast to a narrower range in between would saturate or
            // wrap at other limits.
            if (change.outcome.rounded || target.exponent != output.exponent ||
                target.low != output.low || target.high != output.high) {
                verdict.cbo = AlgoClassifier::OUTPUT_CAST_CHAIN;
                return;
            }
            if (change.outcome.overflowed) {
                operationOverflow = change.conversion.overflow;
            }
        }
    } else if (sameValues(m_operationType.grid, output)) {
        // The operation already works in the output's type.
        const CastOutcome result =
            castValues(sum, m_operationType.grid, m_operation.rounding, m_operation.overflow);
        const Walk walk = walkOutput(result.values);
        if (!walk.understood || walk.change) {
            verdict.cbo = AlgoClassifier::OUTPUT_CAST_CHAIN;
            return;
        }
        if (result.overflowed) {
            operationOverflow = m_operation.overflow;
        }
    } else {
        verdict.cbo = AlgoClassifier::OPERATION_TYPE_MISMATCH;
        return;
    }
    if (operationOverflow) {
        // The input casts and the operation share the single overflow mode of the verdict, so
        // saturating inputs followed by a sum that wraps cannot be expressed.
        if (overflow && *overflow != *operationOverflow) {
            verdict.cbo = AlgoClassifier::OPERATION_TYPE_MISMATCH;
            return;
        }
        overflow = operationOverflow;
    }
    verdict.cbo = AlgoClassifier::CLASSIFIED;
    // The lists are written only on success; every earlier return leaves the operation's own
    // rounding and overflow modes in the verdict.
    verdict.cboRoundings = roundings;
    verdict.cboOverflow = overflow.value_or(FXP_OVERFLOW_WRAP);
}

// With floating types nothing is exact, so cast-after-op never holds;
// cast-before-op holds when every conversion keeps values, the inputs fit
// the output's format and the operation works in it.
AddMinusVerdict Analysis::floatingPoint() const {
    AddMinusVerdict verdict;
    verdict.caoRoundings = verdict.cboRoundings = {m_operation.rounding};
    verdict.caoOverflow = verdict.cboOverflow = m_operation.overflow;
    verdict.cao = AlgoClassifier::NOT_IDEAL_ACCUMULATOR;
    const fxpDataTypeProp& output = m_outputs.empty() ? m_operation.type : m_outputs.back().type;
    for (int i = 0; i < 2; ++i) {
        const AlgoClassifierBuilder::Input& input = m_inputs[i];
        const Diagnostic failure =
            i == 0 ? AlgoClassifier::INPUT0_CAST_CHAIN : AlgoClassifier::INPUT1_CAST_CHAIN;
        const fxpDataTypeProp* current = &*input.type;
        for (const Conversion& conversion : input.conversions) {
            // Each step must hold everything the previous type holds, so single to double passes
            // while double to single fails. Reinterpretations are refused outright.
            if (!conversion.isCast || !fxpDataTypeSupersetsDataType(conversion.type, *current)) {
                verdict.cbo = failure;
                return verdict;
            }
            current = &conversion.type;
        }
        // The input's own type is tested instead of the last one in its chain, because the
        // widening casts above have not added any values.
        if (!fxpDataTypeSupersetsDataType(output, *input.type)) {
            verdict.cbo = failure;
            return verdict;
        }
    }
    if (output.isFixedPoint() || m_operation.type.mode != output.mode) {
        verdict.cbo = AlgoClassifier::OPERATION_TYPE_MISMATCH;
        return verdict;
    }
    const fxpDataTypeProp* current = &m_operation.type;
    for (const Conversion& conversion : m_outputs) {
        if (!conversion.isCast || !fxpDataTypeSupersetsDataType(conversion.type, *current)) {
            verdict.cbo = AlgoClassifier::OUTPUT_CAST_CHAIN;
            return verdict;
        }
        current = &conversion.type;
    }
    verdict.cbo = AlgoClassifier::CLASSIFIED;
    verdict.cboRoundings = allRoundingModes();
    verdict.cboOverflow = FXP_OVERFLOW_WRAP;
    return verdict;
}

} // namespace

AddMinusVerdict analyseAddMinus(const AlgoClassifierBuilder::Input (&inputs)[2],
                                const std::vector<Conversion>& outputs,
                                const AlgoClassifierBuilder::Operation& operation) {
    // The temporary lives until run returns, so the references it keeps to the arguments stay
    // valid throughout.
    return Analysis(inputs, outputs, operation).run();
}

} // namespace FXP
