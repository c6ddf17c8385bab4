/*
 * Keeps one record per finger in contact and passes its changes to the view the contact began on.
 * Report creates or updates a record and CancelAll closes them all; both go through Deliver, which
 * snapshots the contacts, drops a finished one and then calls the view. Deliver also remembers
 * where, when and with which tap count the last contact ended, and Report reads this when the next
 * one begins.
 */
#include "Platform/Host/HostTouch.h"
#include <cmath>
#include "Platform/Host/HostView.h"

namespace
{
// How close in time and place a new contact must begin to count as another tap of the last one.
constexpr double kMultiTapSeconds = 0.35;
constexpr double kMultiTapPoints = 20;

HostPoint OriginInRoot(const HostView* view)
{
    HostPoint p = {0, 0};
    for (; view != nullptr; view = view->superview)
    {
        p.x += view->origin.x;
        p.y += view->origin.y;
    }
    return p;
}
}

bool HostTouchSet::Contains(uint64_t identity) const
{
    for (int i = 0; i < count; ++i)
        if (touches[i].identity == identity)
            return true;
    return false;
}

HostPoint HostConvertPoint(HostPoint point, const HostView* from, const HostView* to)
{
    if (from == to)
        return point;
    // A null view counts as the root. With from at (10, 20) inside a superview at (100, 0) and to
    // null, the point (5, 5) becomes (115, 25).
    const HostPoint a = OriginInRoot(from);
    const HostPoint b = OriginInRoot(to);
    return HostPoint{point.x + a.x - b.x, point.y + a.y - b.y};
}

void HostTouchTracker::Report(HostView* view, int finger, int phase, double x, double y, double timestamp)
{
    Contact* contact = nullptr;
    for (Contact& c : m_Contacts)
        if (c.finger == finger)
            contact = &c;
    if (phase == 0)
    {
        if (contact != nullptr)
        {
            // A finger that begins again without having ended: the old contact was lost.
            contact->touch.phase = 4;
            contact->touch.timestamp = timestamp;
            Deliver(*contact);
        }
        // After an end at (100, 100) at 1.0 s, a contact beginning at (110, 110) at 1.3 s is the
        // next tap: 14.1 points and 0.3 s are within both limits.
        const bool nextTap = timestamp - m_LastEndTime <= kMultiTapSeconds && std::hypot(x - m_LastEndLocation.x, y - m_LastEndLocation.y) <= kMultiTapPoints;
        HostTouch touch = {};
        touch.identity = m_NextIdentity++;
        touch.view = view;
        touch.timestamp = timestamp;
        touch.location = touch.previousLocation = HostPoint{x, y};
        touch.tapCount = nextTap ? m_LastTapCount + 1 : 1;
        touch.phase = 0;
        touch.type = 0;
        touch.majorRadius = 20;
        touch.majorRadiusTolerance = 5;
        touch.force = 1;
        touch.maximumPossibleForce = 1;
        m_Contacts.push_back(Contact{finger, touch});
        Deliver(m_Contacts.back());
        return;
    }
    if (contact == nullptr || phase < 0 || phase > 4)
        return;
    // The view passed with this report is not used: a contact stays with the view it began on.
    HostTouch& touch = contact->touch;
    touch.previousLocation = touch.location;
    touch.location = HostPoint{x, y};
    touch.timestamp = timestamp;
    touch.phase = phase;
    Deliver(*contact);
}

void HostTouchTracker::CancelAll(double timestamp)
{
    // Deliver erases a cancelled contact, which is what lets this loop end.
    while (!m_Contacts.empty())
    {
        Contact& c = m_Contacts.front();
        c.touch.previousLocation = c.touch.location;
        c.touch.phase = 4;
        c.touch.timestamp = timestamp;
        Deliver(c);
    }
}

void HostTouchTracker::Deliver(Contact& contact)
{
    // Taken before the erase below, so a finger that ends is still among the touches of its last
    // event.
    std::vector<HostTouch> all;
    all.reserve(m_Contacts.size());
    for (const Contact& c : m_Contacts)
        all.push_back(c.touch);
    // A copy, since the erase invalidates the reference and a callback may report further touches.
    const HostTouch touch = contact.touch;
    const HostTouchSet event = {all.data(), static_cast<int>(all.size())};
    if (touch.phase == 3 || touch.phase == 4)
    {
        // A cancelled contact leaves the tap memory as it was, so it never counts as a tap itself.
        if (touch.phase == 3)
        {
            m_LastEndLocation = touch.location;
            m_LastEndTime = touch.timestamp;
            m_LastTapCount = touch.tapCount;
        }
        for (size_t i = 0; i < m_Contacts.size(); ++i)
            if (m_Contacts[i].touch.identity == touch.identity)
            {
                m_Contacts.erase(m_Contacts.begin() + static_cast<long>(i));
                break;
            }
    }
    HostView* view = touch.view;
    if (view == nullptr)
        return;
    switch (touch.phase)
    {
        case 0: view->TouchesBegan(&touch, 1, event); break;
        case 1: case 2: view->TouchesMoved(&touch, 1, event); break;
        case 3: view->TouchesEnded(&touch, 1, event); break;
        default: view->TouchesCancelled(&touch, 1, event); break;
    }
}
