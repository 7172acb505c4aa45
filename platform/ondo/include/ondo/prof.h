// Profiling hooks of the IR: passes open and close records when profiling is
// on. The stand-in only counts them.
#pragma once

namespace CG {
namespace Prof {

class ProfileSet {
public:
    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    int numStarts() const { return m_starts; }
    int numStops() const { return m_stops; }
    const char* lastName() const { return m_lastName; }

private:
    friend void RecordStart(const char*, const char*, int, bool);
    friend void RecordStop();
    bool m_on = false;
    int m_starts = 0;
    int m_stops = 0;
    const char* m_lastName = nullptr;
};

extern ProfileSet ALL_PROFILES;

void RecordStart(const char* name, const char* sourcePath, int line, bool flag);
void RecordStop();

} // namespace Prof
} // namespace CG
