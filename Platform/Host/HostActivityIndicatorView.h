// In place of the application kit's activity indicator: a spinner of a style (0 large white, 1 white, 2 grey; the
// large one 37 points, the others 20) that animates between its start and stop.
#pragma once

#include "Platform/Host/HostView.h"

class HostActivityIndicatorView : public HostView
{
public:
    explicit HostActivityIndicatorView(int style);
    int Style() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
