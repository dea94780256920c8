/*
 * Posts one task per accepted address to the world, and each task writes its address into the
 * widget's table if the picture exists.
 */
#include "puzzles/base/symbol_pictures.h"

#include "platform/log.h"
#include "platform/resource_bundle.h"
#include "platform/world.h"
#include "puzzles/base/input_box.h"

void loadSymbolPictures(InputBox& box, const std::vector<std::string>& addresses) {
    engine::World& world = box.world();
    // Without an open bundle (tests build their scenes in code) every address counts as found.
    std::shared_ptr<const engine::ResourceBundle> bundle = world.services().resources;
    // The tasks run later, so they hold a reference, check it, and do nothing once the widget is
    // gone.
    auto target = box.refAs<InputBox>();
    for (size_t k = 0; k < addresses.size(); ++k) {
        // With room for ten, k = 10, the eleventh address, is the first one logged and skipped.
        if (k >= InputBox::SpriteCount) {
            engine::Log::write("InputBox/AddressSprites: シンボル画像は" + std::to_string(InputBox::SpriteCount) +
                               "枚までです。「" + addresses[k] + "」は読み込みません。");
            continue;
        }
        world.post([target, bundle, k, address = addresses[k]] {
            InputBox* b = target.get();
            if (!b) return;
            if (bundle && !bundle->contains(address)) {
                engine::Log::write("InputBox/AddressSprites: シンボル画像「" + address + "」が見つかりません。");
                return;
            }
            b->AddressSprites[k] = address;
        });
    }
}
