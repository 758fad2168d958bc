#pragma once

#include <QColor>

// One set of colours for the chart and the icon, so both sit comfortably on
// the program's cool, pale blue window.
namespace Palette {

// Ink and paper.
inline const QColor ink { 0x1f, 0x2e, 0x3b };
inline const QColor paper { 0xf7, 0xfa, 0xfc };
inline const QColor mist { 0xe9, 0xf1, 0xf6 };
inline const QColor rim { 0x4f, 0x6f, 0x84 };
inline const QColor softLine { 0xa7, 0xbd, 0xcb };

// The earthly-branch ring alternates between two faint blues.
inline const QColor branchLight { 0xe3, 0xed, 0xf4 };
inline const QColor branchDeep { 0xd3, 0xe3, 0xed };
inline const QColor branchText { 0x22, 0x37, 0x4a };

// The five phases, muted so they read as a reference plate rather than a toy.
inline const QColor woodFill { 0x4d, 0x7d, 0x5f };
inline const QColor fireFill { 0xb0, 0x4e, 0x3b };
inline const QColor earthFill { 0xd4, 0xb0, 0x66 };
// Metal is a silver-grey dark enough to stand apart from the paper of the hour band.
inline const QColor metalFill { 0xa9, 0xb3, 0xbc };
inline const QColor waterFill { 0x26, 0x38, 0x50 };
inline const QColor lightText { 0xfb, 0xfc, 0xfd };
inline const QColor earthText { 0x3a, 0x2d, 0x14 };
inline const QColor metalText { 0x34, 0x40, 0x4b };

// The icon's ring and its one marked period.
inline const QColor iconRingLight { 0x3f, 0x7b, 0x9b };
inline const QColor iconRingDeep { 0x2c, 0x5e, 0x7c };
inline const QColor cinnabar { 0xc6, 0x45, 0x2f };

} // namespace Palette
