// flock, with the file calls of the Windows build.
#pragma once
