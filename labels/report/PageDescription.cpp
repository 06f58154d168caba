/*
 * Looks up a turned box's page directions by quarter turns: 360 wraps to 0, 45 rounds down to 0.
 */
#include "PageDescription.h"

TurnedAxes turnedAxes(int rotation)
{
    static const TurnedAxes turns[4] = {{{1, 0}, {0, 1}},
                                        {{0, -1}, {1, 0}},
                                        {{-1, 0}, {0, -1}},
                                        {{0, 1}, {-1, 0}}};
    return turns[(rotation / 90) % 4];
}
