#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Point.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Emoji;
class Equip;
class PlayerConfig;

namespace vx {
class Bone;
class DrawingChild;
class DrawingDefinition;
class Skeleton;
class SkeletonDisplay;
class Texture;
class WorkerPool;
}

// One avatar on screen: the skeleton "avatar" of the skeleton pack with a skin, dressed by
// putting pictures of equipment drawings on its bones and posed by the current emoji.
// Ids: "1", "1_1" (the masked copy of 1), "2", "3" for the emoji frame's places, "e" for the
// character editor. A mannequin shows the player of the slot "p" + the first character of its id.
// The mannequin itself is never shown: callers put skeleton().display() on screen.
class Mannequin {
public:
    // Every bone picture is the drawing child rendered at this many times its size.
    static constexpr int AVATAR_SCALE = 8;

    // What a touch on a place's avatar does; the menu fills these in. Each gets the slot ("p1",
    // "p2", "p3"). A slot with a player opens the wardrobe on it, an empty one the friend picker.
    struct TouchActions {
        std::function<void(std::string const& slot)> edit_player;
        std::function<void(std::string const& slot)> pick_friend;
    };
    static TouchActions touch_actions;

    // Builds the skeleton from Assets::mannequin_factory (which must be set) onto
    // Assets::skeleton_clock, puts on the default outfit when an emoji is current and, unless
    // id is "e", makes the avatar touchable.
    explicit Mannequin(std::string id);
    ~Mannequin();
    Mannequin(Mannequin const&) = delete;
    Mannequin& operator=(Mannequin const&) = delete;

    // Dresses the mannequin as its slot's player from the "preview" preset; an empty slot gets
    // the darkened default outfit.
    void update_equip();
    // Applies the current emoji to the mannequin's place: skin, outfit set, pose, fixed face.
    void setPose();
    // Plays skin `type` (1 to 5) on every main part that has a skin.
    void change_skin(int type = 1);
    // Skin back to 1; every part emptied (its picture released) and hidden.
    void strip_clothes_and_features();

    std::string const& id() const { return m_id; }
    // "p" followed by the first character of the id.
    std::string slot() const;
    vx::Skeleton& skeleton() const { return *m_skeleton; }
    std::shared_ptr<vx::SkeletonDisplay> const& display() const;
    // Gender of the default outfit (0 or 1); not the player's.
    int gender() const { return m_gender; }
    // The emoji equip set last applied by setPose; 0 at the start.
    std::int64_t preset() const { return m_preset; }

    // Part key to bone, as the skeleton pack names them.
    std::map<std::string, vx::Bone*, std::less<>> const& main_bone_list() const { return m_main_bone_list; }
    std::map<std::string, vx::Bone*, std::less<>> const& bone_list() const { return m_bone_list; }
    std::map<std::string, vx::Bone*, std::less<>> const& fixed_bone_list() const { return m_fixed_bone_list; }
    // A part of bone_list or fixed_bone_list; nullptr for an unknown key.
    vx::Bone* part(std::string_view key) const;

    // The live mannequin with that id, or nullptr.
    static Mannequin* find(std::string_view id);
    // Rasterising of a re-dress is shared out over this many worker threads besides the main
    // thread (0: all on the main thread). Pixels are the same either way.
    static void set_workers(int workers);
    static void reset();

private:
    using Rule = void (Mannequin::*)(Equip const*);

    // One change to a part in a dressing pass, applied in order once the pictures are rendered.
    struct PartStep {
        enum class Kind { Dress, Hide, Show, Tint };
        Kind kind;
        vx::Bone* part;
        vx::DrawingChild const* child { nullptr };
        std::shared_ptr<vx::DrawingDefinition const> keep {};
        std::uint32_t colour { 0xFFFFFF };
    };

    // What the outfit-wide rules need from the entries dressed.
    struct OutfitNotes {
        bool top_covered { false };
        bool bottom_covered { false };
        bool hides_hair { false };
        std::optional<std::uint32_t> filler_colour;
    };

    void init_equip_parts();
    void init_equip_func();
    void equip_default();
    void react_to_touch();
    void update_bone_display(
        vx::Bone* part, vx::DrawingChild const* child, std::shared_ptr<vx::DrawingDefinition const> keep);

    Emoji const* current_emoji() const;
    bool wears_face_only() const;
    void dress(std::string_view type, Equip const* equip);
    void note(std::string_view type, Equip const& equip, OutfitNotes& notes) const;
    // Six hexadecimal digits RRGGBB; nothing for any other text.
    static std::optional<std::uint32_t> parse_colour(std::string_view text);
    void apply_outfit_rules(OutfitNotes const& notes, std::int64_t player_gender);

    // Dressing passes: part changes are collected, the pictures rendered together, then applied.
    void begin_pass();
    void end_pass();
    void hide(std::string_view key);
    void show(std::string_view key);
    void tint(std::string_view key, std::uint32_t colour);
    void push(PartStep step);
    // Packs every part's picture and the skin pictures shown onto one page and points the
    // parts at it; the page they used before is released.
    void build_page();
    void release_page();
    // The pack pictures the skeleton and its child skeletons show now.
    std::set<int> shown_pictures() const;
    static void release(std::vector<std::shared_ptr<vx::Texture>> const& pages);
    void apply(PartStep const& step, vx::Bitmap* picture);

    // The common shape of a rule: each (part, child) pair from the equipment's drawing, or every
    // part hidden when there is no drawing.
    struct Pair {
        std::string_view part;
        std::string_view child;
    };
    void dress_pairs(Equip const* equip, std::vector<Pair> const& pairs);

    void equip_hair(Equip const* equip);
    void equip_hat(Equip const* equip);
    void equip_eye_accessory(Equip const* equip);
    void equip_ear(Equip const* equip);
    void equip_earring(Equip const* equip);
    void equip_face_acc(Equip const* equip);
    void equip_face_facial(Equip const* equip);
    void equip_face_marking(Equip const* equip);
    void equip_eyebrows(Equip const* equip);
    void equip_eyes(Equip const* equip);
    void equip_mouth(Equip const* equip);
    void equip_body_top_acc(Equip const* equip);
    void equip_scarf(Equip const* equip);
    void equip_tie(Equip const* equip);
    void equip_shirt(Equip const* equip);
    void equip_shirt_inner(Equip const* equip);
    void equip_jacket(Equip const* equip);
    void equip_pants(Equip const* equip);
    void equip_skirt(Equip const* equip);
    void equip_air_tank(Equip const* equip);
    void equip_body_back_acc(Equip const* equip);
    void equip_gloves(Equip const* equip);
    void equip_arm_acc(Equip const* equip);
    void equip_hand_acc_holder(Equip const* equip);
    void equip_socks(Equip const* equip);
    void equip_shoes(Equip const* equip);
    void equip_full_suit(Equip const* equip);
    void equip_full_suit_inner(Equip const* equip);
    void equip_fixed_eyebrows(Equip const* equip);
    void equip_fixed_eyes(Equip const* equip);
    void equip_fixed_mouth(Equip const* equip);
    void equip_face_fixed_marking(Equip const* equip);

    std::string m_id;
    std::unique_ptr<vx::Skeleton> m_skeleton;
    int m_gender { 0 };
    std::int64_t m_preset { 0 };
    std::map<std::string, Rule, std::less<>> m_equip_func_dict;
    std::map<std::string, vx::Bone*, std::less<>> m_main_bone_list;
    std::map<std::string, vx::Bone*, std::less<>> m_bone_list;
    std::map<std::string, vx::Bone*, std::less<>> m_fixed_bone_list;
    // Open while a dressing pass collects its steps.
    bool m_in_pass { false };
    std::uint64_t m_touch_listener { 0 };
    std::vector<PartStep> m_steps;
    // The picture each dressed part holds, kept to pack the page again when a part changes.
    struct PartPicture {
        vx::Bitmap bitmap;
        vx::Point offset;
    };
    std::map<vx::Bone*, PartPicture> m_pictures;
    // Normally one page; more only for an outfit too large for one.
    std::vector<std::shared_ptr<vx::Texture>> m_pages;
    // The pack pictures the page holds.
    std::set<int> m_page_pictures;

    static std::map<std::string, Mannequin*, std::less<>> s_live;
    static std::unique_ptr<vx::WorkerPool> s_pool;
};
