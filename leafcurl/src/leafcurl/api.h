#pragma once
// The page-curl engine: the curl controller, its scene and the layer a host
// view paints it with.

#include "leafcurl/curl_layer.h"
#include "leafcurl/engine.h"
#include "leafcurl/scene.h"
