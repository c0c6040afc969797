#pragma once

// Where the scrolling text stands and how it moves: the arithmetic of the about box's rolling
// credits, free of any widget so that every tick and drag can be checked on its own.
//
// y is the top of the text relative to the client area. Rolling upwards, the text leaves at the
// top and re-enters from the bottom edge; rolling downwards, it leaves at the bottom and re-enters
// from the top edge.
class TextScroll {
public:
    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 3;

    // Text height and client height in pixels; starts at the top (y = 0), upwards, speed 1.
    void Measure(int textHeight, int clientHeight) noexcept
    {
        m_textHeight = textHeight;
        m_clientHeight = clientHeight;
        m_y = 0;
    }

    // Only text taller than the client area rolls, shows the hand cursor and can be dragged.
    bool Scrollable() const noexcept { return m_textHeight > m_clientHeight; }

    // One timer tick: moves by the speed (a speed outside 1..3 moves nothing) and wraps around.
    void Tick() noexcept
    {
        const int step = m_speed >= MinSpeed && m_speed <= MaxSpeed ? m_speed : 0;
        if (m_up) {
            m_y -= step;
            if (m_y < -m_textHeight)
                m_y = m_clientHeight;
        } else {
            m_y += step;
            if (m_y > m_clientHeight)
                m_y = -m_textHeight;
        }
    }

    // The mouse moved by dy during a drag: the text follows it, and the direction of the last
    // movement becomes the rolling direction. No wrap-around here; the next tick applies it.
    void Drag(int dy) noexcept
    {
        if (dy < 0)
            m_up = true;
        else if (dy > 0)
            m_up = false;
        m_y += dy;
    }

    int Y() const noexcept { return m_y; }
    int TextHeight() const noexcept { return m_textHeight; }
    int Speed() const noexcept { return m_speed; }
    bool Up() const noexcept { return m_up; }
    void SetSpeed(int speed) noexcept { m_speed = speed; }
    void SetUp(bool up) noexcept { m_up = up; }

private:
    int m_y = 0;
    int m_textHeight = 0;
    int m_clientHeight = 0;
    int m_speed = MinSpeed;
    bool m_up = true;
};
