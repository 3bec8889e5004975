// placeholder while the pedestal is drawn
#include "pictures.h"
namespace artwork {
IndexedImage draw_pedestal() {
    IndexedImage image(800, 600);
    image.colours_used_field = 0;
    return image;
}
} // namespace artwork
