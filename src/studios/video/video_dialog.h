#pragma once
// The video export dialog: the file, width, height and frames per second, and which container
// and codecs will be written. Main thread.

#include <QWidget>
#include <optional>

#include "studios/video/video_export.h"

namespace zelo::studios {

std::optional<VideoWunsch> VideoDialogZeigen(QWidget* eltern, const VideoVorgabe& v, const std::string& ordner);

}  // namespace zelo::studios
