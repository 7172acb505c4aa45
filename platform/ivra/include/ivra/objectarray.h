// Host arrays of scripting instances. Each element holds its own reference on
// its instance for as long as the array holds the element.
#pragma once

#include <cstddef>

class qvArray;

namespace ivra {

class COSInterface;

// The instance at `index` of an object array; null for an empty slot, an
// index out of range, an array that holds no instances, or a null array.
COSInterface* omGetArrayElement(const qvArray* array, std::size_t index);

// A 1x1 array holding the instance (the array takes its own reference).
qvArray* omCreateIVRAScalar(COSInterface* instance);

// A rows x cols array of empty slots of a class. Its superclasses are
// recorded, so an empty array still answers isA for them.
qvArray* omCreateIVRAMatrix(std::size_t rows, std::size_t cols, const char* className);

// Stores an instance into a slot (null empties it); false for a bad index or
// an instance of another class.
bool omSetArrayElement(qvArray* array, std::size_t index, COSInterface* instance);

} // namespace ivra
