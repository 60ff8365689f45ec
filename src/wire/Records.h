#pragma once
// Every record that travels on the wire: the snapshot records of the game model, the envelopes,
// the socket payloads and the HTTP responses.
#include "model/MajGame.h"
#include "model/MajOption.h"
#include "wire/AccountRecords.h"
#include "wire/Envelopes.h"
#include "wire/MatchRecords.h"
