// A singly linked list whose links live in a memory pool; passes collect the
// functions or calls they will work on in one.
#pragma once

#include <ondo/mempool.h>

namespace CG {

template <class T> class IdLinkedList {
public:
    struct Link {
        T value;
        Link* next;
    };

    explicit IdLinkedList(MemPool* pool) : m_pool(pool) {}
    IdLinkedList(const IdLinkedList&) = delete;
    IdLinkedList& operator=(const IdLinkedList&) = delete;
    ~IdLinkedList() { recycle(); }

    void append(T value) {
        Link* link = static_cast<Link*>(m_pool->allocate(sizeof(Link)));
        link->value = value;
        link->next = nullptr;
        (m_last ? m_last->next : m_first) = link;
        m_last = link;
        ++m_size;
    }
    // Gives every link back to the pool.
    void recycle() {
        for (Link* link = m_first; link != nullptr;) {
            Link* next = link->next;
            m_pool->recycle(link);
            link = next;
        }
        m_first = m_last = nullptr;
        m_size = 0;
    }

    Link* first() const { return m_first; }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    MemPool* m_pool;
    Link* m_first = nullptr;
    Link* m_last = nullptr;
    int m_size = 0;
};

} // namespace CG
