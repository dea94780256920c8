// Loading the sound bundles and registering their clips.
#include <algorithm>

#include "platform/audio_backend.h"
#include "platform/log.h"
#include "platform/resource_bundle.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace {

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Bundles are files directly in the streaming-assets folder; a name must not lead anywhere else.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

void SoundManager::loadBGM(const std::string& assetBundleName) { load(assetBundleName, BundleKind::Music); }

void SoundManager::loadSE(const std::string& assetBundleName) { load(assetBundleName, BundleKind::Effects); }

bool SoundManager::isLoaded(const std::string& assetBundleName) const {
    return listed(loadedAssetBundleList, assetBundleName);
}

void SoundManager::load(const std::string& assetBundleName, BundleKind kind) {
    if (!owner_ || listed(loadingAssetBundleList, assetBundleName) || listed(loadedAssetBundleList, assetBundleName))
        return;
    if (!plainFileName(assetBundleName)) {
        engine::Log::write("SoundManager: \"" + assetBundleName + "\" is not the name of a sound bundle");
        return;
    }
    const std::filesystem::path& folder = world().services().streamingAssets;
    if (folder.empty()) {
        engine::Log::write("SoundManager: no streaming-assets folder; the sound bundle \"" + assetBundleName +
                           "\" is not loaded");
        return;
    }
    loadingAssetBundleList.push_back(assetBundleName);
    engine::Ref<SoundManager> self = refAs<SoundManager>();
    auto done = [self, assetBundleName, kind](engine::Result<engine::ResourceBundle> bundle) {
        if (SoundManager* m = self.get()) m->bundleOpened(assetBundleName, kind, bundle);
    };
    if (world().services().headless) {
        // Headless runs are on simulated time and must repeat exactly: the bundle is read at
        // once and arrives, as a loaded bundle does, on the next frame.
        world().post(
            [done, b = engine::ResourceBundle::open(folder / assetBundleName)]() mutable { done(std::move(b)); });
        return;
    }
    engine::ResourceBundle::openAsync(folder / assetBundleName, world().poster(), done);
}

void SoundManager::bundleOpened(const std::string& assetBundleName, BundleKind kind,
                                const engine::Result<engine::ResourceBundle>& bundle) {
    loadingAssetBundleList.erase(
        std::remove(loadingAssetBundleList.begin(), loadingAssetBundleList.end(), assetBundleName),
        loadingAssetBundleList.end());
    if (!bundle) {
        engine::Log::write("SoundManager: the sound bundle \"" + assetBundleName +
                           "\" cannot be opened: " + bundle.error().message());
        return;
    }
    const engine::ClipUse use = kind == BundleKind::Music ? engine::ClipUse::Music : engine::ClipUse::Effect;
    for (const std::string& name : bundle->names()) {
        std::string why;
        if (bundle->kind(name) != engine::AssetKind::Audio) {
            engine::Log::write("SoundManager: \"" + name + "\" in \"" + assetBundleName + "\" is not a sound");
            continue;
        }
        const auto bytes = bundle->bytes(name);
        if (!bytes) continue;  // a corrupt entry, which the bundle has logged
        if (!audio_->loadClip(name, *bytes, use, &why, bundle->keepAlive())) {
            engine::Log::write("SoundManager: the sound \"" + name + "\" in \"" + assetBundleName +
                               "\" cannot be read: " + why);
            continue;
        }
        registerClip(name, kind);
    }
    loadedAssetBundleList.push_back(assetBundleName);
}

void SoundManager::registerClip(const std::string& name, BundleKind kind) {
    if (kind == BundleKind::Music) {
        bgmClips.push_back(name);
        bgmDic[name] = name;
        ++bgmIndex;
    } else {
        seClips.push_back(name);
        loopCountSettingDic.emplace(name, 1);
        seDic[name] = name;
        ++seIndex;
    }
    // A factor set before the clip arrived (a preset) is kept.
    if (normalizeDic.contains(name)) engine::Log::write(name + "追加済み");
    else normalizeDic[name] = 1;
}
