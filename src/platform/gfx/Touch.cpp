/*
 * Converts the stored stage positions at each call, so the result follows the object's current
 * place in the tree.
 */
#include "platform/gfx/Touch.h"

#include "platform/gfx/DisplayObject.h"

namespace vx {

Point Touch::location_in(DisplayObject const& space) const
{
    return space.global_to_local(global);
}

Point Touch::previous_location_in(DisplayObject const& space) const
{
    return space.global_to_local(previous_global);
}

}
