// A growable array whose storage lives in a memory pool, the container in
// which facades and passes hand lists of types and expressions around.
#pragma once

#include <ondo/assert.h>
#include <ondo/mempool.h>

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace CG {

template <class T> class Array {
    static_assert(std::is_trivially_copyable<T>::value,
                  "CG::Array holds pointers and plain values");

public:
    explicit Array(MemPool* pool) : m_pool(pool) {}
    Array(MemPool* pool, std::initializer_list<T> values) : m_pool(pool) {
        for (const T& v : values) {
            append(v);
        }
    }
    Array(const Array& other) : m_pool(other.m_pool) { copyFrom(other); }
    Array& operator=(const Array& other) {
        if (this != &other) {
            m_size = 0;
            copyFrom(other);
        }
        return *this;
    }
    ~Array() { m_pool->recycle(m_data); }

    // An array made in the pool and destroyed with it.
    static Array* create(MemPool* pool) { return pool->make<Array>(pool); }

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](int aIndex) {
        checkIndex(aIndex);
        return m_data[aIndex];
    }
    const T& operator[](int aIndex) const {
        checkIndex(aIndex);
        return m_data[aIndex];
    }
    T& at(int aIndex) { return (*this)[aIndex]; }
    const T& at(int aIndex) const { return (*this)[aIndex]; }

    void append(const T& value) {
        reserve(m_size + 1);
        m_data[m_size++] = value;
    }
    void push_back(const T& value) { append(value); }
    // New places are zero-filled.
    void resize(int newSize) {
        CG_ASSERT_AT("ondo/array", newSize >= 0);
        reserve(newSize);
        if (newSize > m_size) {
            std::memset(static_cast<void*>(m_data + m_size), 0, sizeof(T) * (newSize - m_size));
        }
        m_size = newSize;
    }
    void clear() { m_size = 0; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    MemPool* pool() const { return m_pool; }

private:
    void checkIndex(int aIndex) const {
        assertAt(aIndex >= 0 && aIndex < m_size, "ondo/array", __LINE__,
                 "aIndex>=0 && aIndex<fSize");
    }
    void reserve(int wanted) {
        if (wanted <= m_capacity) {
            return;
        }
        int capacity = m_capacity == 0 ? 4 : m_capacity;
        while (capacity < wanted) {
            capacity *= 2;
        }
        T* data = static_cast<T*>(m_pool->allocate(sizeof(T) * capacity));
        if (m_size > 0) {
            std::memcpy(static_cast<void*>(data), m_data, sizeof(T) * m_size);
        }
        m_pool->recycle(m_data);
        m_data = data;
        m_capacity = capacity;
    }
    void copyFrom(const Array& other) {
        reserve(other.m_size);
        if (other.m_size > 0) {
            std::memcpy(static_cast<void*>(m_data), other.m_data, sizeof(T) * other.m_size);
        }
        m_size = other.m_size;
    }

    MemPool* m_pool;
    T* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

} // namespace CG
