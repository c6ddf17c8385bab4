// In place of the platform's touch objects: one record per finger in contact, with a stable
// identity, its view, the event time, the current and previous location in the view, the tap
// count, the kind of touch, its radius and force. The records of one event, all fingers in contact,
// go with every touch callback.
#pragma once
#include <cstdint>
#include <vector>

class HostView;

struct HostPoint
{
    double x;
    double y;
};

struct HostTouch
{
    uint64_t identity;  // never 0, never reused by another contact
    HostView* view;
    double timestamp;   // seconds
    HostPoint location;  // in the view, points, origin top-left
    HostPoint previousLocation;
    int32_t tapCount;
    int32_t phase;  // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    int32_t type;   // 0 direct, 1 indirect, 2 stylus
    double majorRadius;
    double majorRadiusTolerance;
    double force;
    double maximumPossibleForce;
};

// The touches of one event (every finger in contact).
struct HostTouchSet
{
    const HostTouch* touches;
    int count;
    bool Contains(uint64_t identity) const;
};

// A point of one view in another's coordinates, through the views' origins in their superviews.
HostPoint HostConvertPoint(HostPoint point, const HostView* from, const HostView* to);

// Turns per-finger phase reports (a touch script, window pointer events) into touch records: a
// finger's first report begins a contact with a new identity, later ones carry the previous
// location, and a report ending the contact drops it once delivered. A contact that begins near
// where the last one ended, soon after, counts as the next tap.
class HostTouchTracker
{
public:
    // Updates the finger's record and delivers it to the view's callback of the phase together
    // with the event's touches. A report for a finger not in contact, other than began, is ignored.
    void Report(HostView* view, int finger, int phase, double x, double y, double timestamp);
    // Ends every contact as cancelled (a window closed mid-drag).
    void CancelAll(double timestamp);
    int ContactCount() const { return static_cast<int>(m_Contacts.size()); }

private:
    struct Contact
    {
        int finger;
        HostTouch touch;
    };
    void Deliver(Contact& contact);
    std::vector<Contact> m_Contacts;
    uint64_t m_NextIdentity = 1;
    HostPoint m_LastEndLocation = {0, 0};
    double m_LastEndTime = -1e9;
    int32_t m_LastTapCount = 0;
};
