#include "ui/scene_graph_choice.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace kelvra::ui {
namespace {

bool opengl_renders_on_the_cpu() {
  QOpenGLContext context;
  // No OpenGL at all: the software backend is the one that works.
  if (!context.create()) return true;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return true;
  const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  const QByteArray name = QByteArray(renderer != nullptr ? renderer : "").toLower();
  context.doneCurrent();
  return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast") ||
         name.contains("software rasterizer");
}

}  // namespace

void choose_scene_graph_backend() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || opengl_renders_on_the_cpu()) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
}

void draw_changes_in_the_next_turn() {
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

}  // namespace kelvra::ui
