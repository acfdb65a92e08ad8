// The interface tests' headers: the test framework and the widget headers.
#include "test_pch.h"
#include "ui_pch.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
