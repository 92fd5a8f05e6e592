#include "notification_center.h"
