// Stable headers that nearly every engine file uses; precompiled once.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <QtCore/QString>
#include <QtCore/QByteArray>
