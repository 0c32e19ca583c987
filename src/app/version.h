// The programs' version: the one in their Windows version resource (the project's version).
#pragma once

namespace fx {

inline constexpr char kVersion[] = FX_VERSION;

}  // namespace fx
