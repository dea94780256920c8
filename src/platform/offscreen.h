// Renders a frame without a window (software renderer into memory) and saves it as PNG.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DrawList;
class ResourceBundle;

bool renderToPng(const DrawList& list, const std::shared_ptr<const ResourceBundle>& bundle,
                 const std::filesystem::path& file, std::string& error);

}  // namespace engine
