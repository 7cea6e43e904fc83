#pragma once

class StickerOutfit;

// Refuses an outfit the app could not put together: two items of which the wardrobe takes one off
// when the other goes on (a suit and a top, boots and shoes), by the wardrobe's own rules. Two
// items of one type are refused where the outfit becomes a preset. Needs the catalogue loaded;
// ids outside it are left to that step too.
class StickerOutfitCheck {
public:
    // Throws StickerError naming the outfit's file and the pair of items at fault.
    static void check(StickerOutfit const& outfit);
};
