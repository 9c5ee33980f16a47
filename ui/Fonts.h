#pragma once

#include <QFont>

// The window was laid out for 96 dots per inch, where 15 twips make one pixel; fonts are sized
// in pixels from their point sizes so that texts keep their place in that layout.
constexpr int Twips(int twips) {
    return twips / 15;
}

// Arial, which Liberation Sans replaces with the same metrics.
QFont ArialFont(double points, bool bold = false);
