#pragma once
#include "cmake/pch_qt.h"
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QWidget>
#include <QLabel>
#include <QVBoxLayout>
