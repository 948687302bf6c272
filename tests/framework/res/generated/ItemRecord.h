#pragma once
#include "framework/res/json_record.h"

struct ItemRecord
{
       int id{} ;
	std::string name{} ;
	std::vector<int> costs{} ;
	float weight{} ;
	std::int64_t max_hp{} ;
	std::vector<std::string> tags{} ;
	std::vector<bool> flags{} ;
	double ratio{} ;
	bool class_{} ;
	std::vector<float> bad{} ;
	nlohmann::ordered_json pos{} ;
	template <class V> void Fields(V& v) { v("id", id); v("name", name); v("costs", costs); v("weight", weight); v("max hp", max_hp); v("tags", tags); v("flags", flags); v("ratio", ratio); v("class", class_); v("bad", bad); v("pos", pos); }
};
