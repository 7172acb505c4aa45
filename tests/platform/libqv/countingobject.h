// A script object for tests: counts the live instances, so tests can tell
// whether arrays keep their objects alive and release them.
#pragma once

#include <libqv/qvobject.h>

#include <string>
#include <vector>

class CountingObject : public qvCountedObject {
public:
    explicit CountingObject(std::string className, std::vector<std::string> ancestors = {})
        : m_className(std::move(className)), m_ancestors(std::move(ancestors)) {
        ++liveCount();
    }
    ~CountingObject() override { --liveCount(); }

    const char* className() const override { return m_className.c_str(); }
    std::vector<std::string> ancestorClassNames() const override { return m_ancestors; }

    static int& liveCount() {
        static int count = 0;
        return count;
    }

private:
    std::string m_className;
    std::vector<std::string> m_ancestors;
};
