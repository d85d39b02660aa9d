#pragma once
// Which scene graph draws the window. On a GPU the OpenGL scene graph is the right
// one. Without a GPU, OpenGL is Mesa's software rasteriser, and Qt Quick's OpenGL
// renderer draws the whole window for every frame, so the connect button's breathing
// aura alone kept more than a core busy; Qt Quick's own software renderer draws only
// the regions that changed (the aura's square), for the same picture. What needs
// shaders (the backdrop blur, the glass) is left out there, as on any scene graph
// without them.

#include <QByteArrayView>

namespace qor::app {

enum class SceneGraph { openGl, software };

// On the software scene graph every frame is drawn by the processor, and each costs,
// whatever its size, a wake-up, the raster engine's hand-over of every fill taller
// than 96 rows to its worker threads and back, and a copy to the display: about
// 2.5 ms of processor time for the aura's square and the notice bar's line. The
// animations (the aura's breathing, the notice bar's line, a page's motion) are
// advanced this often instead of at the display's rate: 20 frames a second keep the
// slow breathing and the line's motion readable at a third of the cost of 60.
inline constexpr int kSoftwareAnimationFrameMs = 50;

// Whether an OpenGL renderer's name (GL_RENDERER) is a rasteriser running on the
// processor rather than a GPU.
bool isSoftwareRasteriser(QByteArrayView renderer);

// Looks at the OpenGL the platform gives (after the application object exists,
// before the first window) and sets the scene graph for the process: the software
// one when there is no OpenGL or only a software rasteriser. QOR_SCENE_GRAPH
// ("opengl" or "software") names one instead, for measuring both; a scene graph
// named through Qt's own QT_QUICK_BACKEND is left as it is. On the software one the
// animations are paced (QOR_ANIMATION_FRAME_MS another pace, for measuring).
SceneGraph chooseSceneGraph();

}  // namespace qor::app
