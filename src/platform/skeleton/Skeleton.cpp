/*
 * Runs one skeleton's state: step() moves the play time, apply_animation() turns it into poses and
 * pictures, and update_layout() multiplies the poses into world matrices. Poses, matrices and
 * pictures are held in vectors that share the bone index of the pack's data. Stepping and laying
 * out both recurse into child skeletons, but a child's matrices stay in the child's own space, and
 * drawing joins them to the bone that shows it.
 */
#include "platform/skeleton/Skeleton.h"

#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Builds a child instance for each bone that shows one, so two bones showing the same skeleton get
// separate instances. m_data points into the factory's pack and stays valid because m_factory
// shares ownership of the factory.
Skeleton::Skeleton(std::shared_ptr<SkeletonFactory> factory, int skeleton)
    : m_factory(std::move(factory))
    , m_data(&m_factory->pack().skeletons()[static_cast<std::size_t>(skeleton)])
{
    auto const count = m_data->bones.size();
    m_bones.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        int const child = m_data->bones[i].child;
        m_bones.emplace_back(
            *this, static_cast<int>(i), child < 0 ? nullptr : std::make_unique<Skeleton>(m_factory, child));
    }
    m_pose.resize(count);
    m_world.resize(count);
    m_pictures.resize(count);
    m_display = std::make_shared<SkeletonDisplay>(*this);
    update_layout();
}

// The clock keeps a plain pointer and the display may still be held elsewhere, so both must let go
// of the skeleton here.
Skeleton::~Skeleton()
{
    if (m_clock)
        m_clock->remove(*this);
    m_display->detach();
}

std::string const& Skeleton::name() const
{
    return m_data->name;
}

Bone* Skeleton::find_bone(std::string_view bone_name, Search search)
{
    int const index = m_data->find_bone(bone_name);
    if (index >= 0)
        return &m_bones[static_cast<std::size_t>(index)];
    if (search == Search::OWN)
        return nullptr;
    for (auto& bone : m_bones) {
        if (!bone.child())
            continue;
        if (auto* found = bone.child()->find_bone(bone_name, search))
            return found;
    }
    return nullptr;
}

bool Skeleton::play(std::string_view animation_name)
{
    auto const* animation = m_data->find_animation(animation_name);
    if (!animation)
        return false;
    m_animation = animation;
    m_time = 0;
    update_layout();
    return true;
}

void Skeleton::advance(double seconds)
{
    step(seconds);
    update_layout();
}

// Moves times only, so that advance() can lay out the whole tree once afterwards. NaN fails the
// test below, as do zero and negative steps.
void Skeleton::step(double seconds)
{
    // A clock never runs backwards; a broken step must not poison the time.
    if (!(seconds > 0))
        return;
    if (m_animation) {
        double const duration = m_animation->duration;
        // In a 2 second animation at 1.5, a step of 1 gives 2.5, which becomes 0.5 when looping
        // and 2 otherwise.
        m_time += seconds;
        // Kept inside one round so a long run does not lose precision.
        m_time = m_animation->loop && duration > 0 ? std::fmod(m_time, duration) : std::min(m_time, duration);
    }
    for (auto& bone : m_bones) {
        if (bone.child())
            bone.child()->step(seconds);
    }
}

// Starts from the rest pose every time, because tracks add to it or multiply it: with a rest x of
// 10 and a track value of 5, x is 15 on each call, not 15 and then 20.
void Skeleton::apply_animation()
{
    auto const& bones = m_data->bones;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        m_pose[i] = bones[i].rest;
        m_pictures[i] = bones[i].picture;
    }
    if (!m_animation)
        return;
    float const time = m_animation->local_time(m_time);
    for (auto const& track : m_animation->tracks) {
        auto& pose = m_pose[static_cast<std::size_t>(track.bone)];
        float const value = track.value_at(time);
        switch (track.channel) {
        case Animation::Channel::X:
            pose.x += value;
            break;
        case Animation::Channel::Y:
            pose.y += value;
            break;
        case Animation::Channel::ROTATION:
            pose.rotation += value;
            break;
        case Animation::Channel::SCALE_X:
            pose.scale_x *= value;
            break;
        case Animation::Channel::SCALE_Y:
            pose.scale_y *= value;
            break;
        }
    }
    for (auto const& track : m_animation->picture_tracks) {
        auto const bone = static_cast<std::size_t>(track.bone);
        m_pictures[bone] = track.picture_at(time, bones[bone].picture);
    }
}

void Skeleton::update_layout()
{
    apply_animation();
    auto const& bones = m_data->bones;
    // update_order puts a parent first, so its matrix is already the current one when its children
    // read it.
    for (int const index : m_data->update_order) {
        auto const i = static_cast<std::size_t>(index);
        Matrix const local = m_pose[i].matrix();
        int const parent = bones[i].parent;
        m_world[i] = parent < 0 ? local : m_world[static_cast<std::size_t>(parent)] * local;
    }
    for (auto& bone : m_bones) {
        if (bone.child())
            bone.child()->update_layout();
    }
}

void Skeleton::set_picture_page(std::shared_ptr<Texture> page, std::vector<Rect> uv)
{
    m_picture_page = std::move(page);
    m_picture_uv = m_picture_page ? std::move(uv) : std::vector<Rect> {};
}

Rect const* Skeleton::picture_uv(int picture) const
{
    auto const index = static_cast<std::size_t>(picture);
    if (!m_picture_page || picture < 0 || index >= m_picture_uv.size() || m_picture_uv[index].empty())
        return nullptr;
    return &m_picture_uv[index];
}

}
