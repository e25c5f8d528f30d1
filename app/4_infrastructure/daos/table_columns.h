#pragma once
// Column lists of the local tables, one entry per column in declaration order:
// X(field, "sql_name", Kind, nullable, default SQL or nullptr, constraint text or nullptr, extra check)
// Each list is the one declaration of its table: the schema text, the row record, the change
// set, the integrity check and the row reading are all built from it (see local_table.h).

#define GRV_COLUMNS_PLANTS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(category, "category", Text, false, nullptr, nullptr, None) \
  X(language, "language", Text, false, nullptr, nullptr, None) \
  X(readPermission, "read_permission", Text, false, nullptr, nullptr, None) \
  X(climatezone, "climatezone", Text, false, nullptr, nullptr, None) \
  X(growtype, "growtype", Text, false, nullptr, nullptr, None) \
  X(growsize, "growsize", Integer, false, nullptr, nullptr, None) \
  X(nameLatin, "name_latin", Text, false, nullptr, nullptr, None) \
  X(nameCommon, "name_common", Text, false, nullptr, nullptr, None) \
  X(subtitleCommon, "subtitle_common", Text, true, nullptr, nullptr, None) \
  X(family, "family", Text, false, nullptr, nullptr, None) \
  X(evergreen, "evergreen", Boolean, false, nullptr, nullptr, None) \
  X(leafs, "leafs", Boolean, false, nullptr, nullptr, None) \
  X(hedge, "hedge", Boolean, false, nullptr, nullptr, None) \
  X(spikes, "spikes", Boolean, false, nullptr, nullptr, None) \
  X(frostrisk, "frostrisk", Boolean, false, nullptr, nullptr, None) \
  X(frostresistanceMin, "frostresistance_min", Integer, false, nullptr, nullptr, None) \
  X(frostresistanceMax, "frostresistance_max", Integer, false, nullptr, nullptr, None) \
  X(height, "height", Real, false, nullptr, nullptr, None) \
  X(heightExtreme, "height_extreme", Real, true, nullptr, nullptr, None) \
  X(width, "width", Real, false, nullptr, nullptr, None) \
  X(sunlover, "sunlover", Integer, true, nullptr, nullptr, None) \
  X(shadowtolerance, "shadowtolerance", Integer, false, nullptr, nullptr, None) \
  X(droughttolerance, "droughttolerance", Text, true, nullptr, nullptr, None) \
  X(moisttolerability, "moisttolerability", Text, true, nullptr, nullptr, None) \
  X(moisttoleranceMax, "moisttolerance_max", Integer, false, nullptr, nullptr, None) \
  X(moisttoleranceMin, "moisttolerance_min", Integer, false, nullptr, nullptr, None) \
  X(nutFruit, "nut_fruit", Text, false, nullptr, nullptr, None) \
  X(region, "region", Text, false, nullptr, nullptr, None) \
  X(distribution, "distribution", Text, true, nullptr, nullptr, None) \
  X(habitat, "habitat", Text, true, nullptr, nullptr, None) \
  X(habitatCategory, "habitat_category", Text, true, nullptr, nullptr, None) \
  X(soiltype, "soiltype", Text, false, nullptr, nullptr, None) \
  X(soilfertility, "soilfertility", Integer, false, nullptr, nullptr, None) \
  X(phvalueMin, "phvalue_min", Real, false, nullptr, nullptr, None) \
  X(phvalueMax, "phvalue_max", Real, false, nullptr, nullptr, None) \
  X(lime_stone_tolerant, "lime_stone_tolerant", Text, true, nullptr, nullptr, None) \
  X(saltPollutionTolerant, "salt_pollution_tolerant", Text, true, nullptr, nullptr, None) \
  X(roottype, "roottype", Text, false, nullptr, nullptr, None) \
  X(growrate, "growrate", Integer, false, nullptr, nullptr, None) \
  X(nitrogenbinder, "nitrogenbinder", Text, false, nullptr, nullptr, None) \
  X(dynacc, "dynacc", Text, true, nullptr, nullptr, None) \
  X(groundcovererType, "groundcoverer_type", Text, true, nullptr, nullptr, None) \
  X(groundcoverer, "groundcoverer", Boolean, false, nullptr, nullptr, None) \
  X(selffertilization, "selffertilization", Text, false, nullptr, nullptr, None) \
  X(pollination, "pollination", Text, false, nullptr, nullptr, None) \
  X(nectar, "nectar", Integer, true, nullptr, nullptr, None) \
  X(pollen, "pollen", Integer, true, nullptr, nullptr, None) \
  X(blossomColor, "blossom_color", Text, true, nullptr, nullptr, None) \
  X(blossomMonths, "blossom_months", Text, true, nullptr, nullptr, None) \
  X(storable, "storable", Text, true, nullptr, nullptr, None) \
  X(harvestmonthFruit, "harvestmonth_fruit", Text, true, nullptr, nullptr, None) \
  X(harvestmonthLeafs, "harvestmonth_leafs", Text, true, nullptr, nullptr, None) \
  X(harvestmonthPlantjuice, "harvestmonth_plantjuice", Text, true, nullptr, nullptr, None) \
  X(harvestmonthOther, "harvestmonth_other", Text, true, nullptr, nullptr, None) \
  X(overallRatingZd, "overall_rating_zd", Real, true, nullptr, nullptr, None) \
  X(edibilityRatingZd, "edibility_rating_zd", Real, true, nullptr, nullptr, None) \
  X(edibilityRatingUser, "edibility_rating_user", Real, true, nullptr, nullptr, None) \
  X(edibleParts, "edible_parts", Text, true, nullptr, nullptr, None) \
  X(edibleRaw, "edible_raw", Text, true, nullptr, nullptr, None) \
  X(edibleUse, "edible_use", Text, true, nullptr, nullptr, None) \
  X(edibleText, "edible_text", Text, true, nullptr, nullptr, None) \
  X(medicineRatingZd, "medicine_rating_zd", Real, true, nullptr, nullptr, None) \
  X(medicineRatingUser, "medicine_rating_user", Real, true, nullptr, nullptr, None) \
  X(medicineUse, "medicine_use", Text, true, nullptr, nullptr, None) \
  X(poisonParts, "poison_parts", Text, true, nullptr, nullptr, None) \
  X(medicineText, "medicine_text", Text, true, nullptr, nullptr, None) \
  X(otheruseRatingZd, "otheruse_rating_zd", Real, true, nullptr, nullptr, None) \
  X(otheruseRatingUser, "otheruse_rating_user", Real, true, nullptr, nullptr, None) \
  X(otheruse, "otheruse", Text, true, nullptr, nullptr, None) \
  X(specificuse, "specificuse", Text, true, nullptr, nullptr, None) \
  X(otherText, "other_text", Text, true, nullptr, nullptr, None) \
  X(specialtyText, "specialty_text", Text, true, nullptr, nullptr, None) \
  X(managementFrom, "management_from", Text, true, nullptr, nullptr, None) \
  X(stapleCrop, "staple_crop", Text, true, nullptr, nullptr, None) \
  X(industrialCrop, "industrial_crop", Text, true, nullptr, nullptr, None) \
  X(agroforestryServices, "agroforestry_services", Text, true, nullptr, nullptr, None) \
  X(fodder, "fodder", Text, true, nullptr, nullptr, None) \
  X(loppingperiod, "loppingperiod", Text, true, nullptr, nullptr, None) \
  X(lopping, "lopping", Boolean, false, nullptr, nullptr, None) \
  X(ageMax, "age_max", Integer, false, nullptr, nullptr, None) \
  X(maturityYears, "maturity_years", Integer, true, nullptr, nullptr, None) \
  X(fruitsAfterYears, "fruits_after_years", Integer, false, nullptr, nullptr, None) \
  X(harvestLevel1, "harvest_level1", Real, true, nullptr, nullptr, None) \
  X(harvestLevel2, "harvest_level2", Real, true, nullptr, nullptr, None) \
  X(harvestLevel3, "harvest_level3", Real, true, nullptr, nullptr, None) \
  X(harvestLevel4, "harvest_level4", Real, true, nullptr, nullptr, None) \
  X(harvestLevel5, "harvest_level5", Real, true, nullptr, nullptr, None) \
  X(harvestmaximumAfterYears, "harvestmaximum_after_years", Text, true, nullptr, nullptr, None) \
  X(productivePeriodYears, "productive_period_years", Text, true, nullptr, nullptr, None) \
  X(alternationFrom, "alternation_from", Text, true, nullptr, nullptr, None) \
  X(harvestMaxKg, "harvest_max_kg", Text, true, nullptr, nullptr, None) \
  X(calPerG, "cal_per_g", Text, true, nullptr, nullptr, None) \
  X(carbohydrates, "carbohydrates", Text, true, nullptr, nullptr, None) \
  X(fat, "fat", Text, true, nullptr, nullptr, None) \
  X(protein, "protein", Text, true, nullptr, nullptr, None) \
  X(harvestTonPerHa, "harvest_ton_per_ha", Text, true, nullptr, nullptr, None) \
  X(kcalPerM2, "kcal_per_m2", Text, true, nullptr, nullptr, None) \
  X(kcalPerM2Max, "kcal_per_m2_max", Text, true, nullptr, nullptr, None) \
  X(propagationType, "propagation_type", Text, true, nullptr, nullptr, None) \
  X(propagationText, "propagation_text", Text, true, nullptr, nullptr, None) \
  X(cuttingsMonth, "cuttings_month", Text, true, nullptr, nullptr, None) \
  X(sprigMonth, "sprig_month", Text, true, nullptr, nullptr, None) \
  X(seedsMonth, "seeds_month", Text, true, nullptr, nullptr, None) \
  X(stratification, "stratification", Text, true, nullptr, nullptr, None) \
  X(cultivationText, "cultivation_text", Text, true, nullptr, nullptr, None) \
  X(gardenType, "garden_type", Text, true, nullptr, nullptr, None) \
  X(marinewind, "marinewind", Text, true, nullptr, nullptr, None) \
  X(slope, "slope", Text, true, nullptr, nullptr, None) \
  X(pioneer, "pioneer", Text, true, nullptr, nullptr, None) \
  X(wildlife, "wildlife", Text, true, nullptr, nullptr, None) \
  X(wildlifeText, "wildlife_text", Text, true, nullptr, nullptr, None) \
  X(invertShelter, "invert_shelter", Text, true, nullptr, nullptr, None) \
  X(hazards, "hazards", Text, true, nullptr, nullptr, None) \
  X(scented, "scented", Boolean, false, nullptr, nullptr, None) \
  X(forest, "forest", Boolean, false, nullptr, nullptr, None) \
  X(steppe, "steppe", Boolean, false, nullptr, nullptr, None) \
  X(montan, "montan", Boolean, false, nullptr, nullptr, None) \
  X(openland, "openland", Boolean, false, nullptr, nullptr, None) \
  X(wetland, "wetland", Boolean, false, nullptr, nullptr, None) \
  X(edge, "edge", Boolean, false, nullptr, nullptr, None) \
  X(urban, "urban", Boolean, false, nullptr, nullptr, None) \
  X(culture, "culture", Boolean, false, nullptr, nullptr, None) \
  X(coast, "coast", Boolean, false, nullptr, nullptr, None) \
  X(synonyme, "synonyme", Text, true, nullptr, nullptr, None) \
  X(author, "author", Text, true, nullptr, nullptr, None) \
  X(date, "date", DateTime, false, kInsertionTimeDefault, nullptr, After1950) \
  X(image_card, "image_card", Text, true, nullptr, nullptr, None) \
  X(image_bark, "image_bark", Text, true, nullptr, nullptr, None) \
  X(image_habitat, "image_habitat", Text, true, nullptr, nullptr, None) \
  X(image_leaf, "image_leaf", Text, true, nullptr, nullptr, None) \
  X(image_blossom_feminine, "image_blossom_feminine", Text, true, nullptr, nullptr, None) \
  X(image_blossom_masculine, "image_blossom_masculine", Text, true, nullptr, nullptr, None) \
  X(image_fruit, "image_fruit", Text, true, nullptr, nullptr, None) \
  X(image_fruit_tree, "image_fruit_tree", Text, true, nullptr, nullptr, None) \
  X(image_card_url, "image_card_url", Text, true, nullptr, nullptr, None) \
  X(image_bark_url, "image_bark_url", Text, true, nullptr, nullptr, None) \
  X(image_habitat_url, "image_habitat_url", Text, true, nullptr, nullptr, None) \
  X(image_leaf_url, "image_leaf_url", Text, true, nullptr, nullptr, None) \
  X(image_blossom_feminine_url, "image_blossom_feminine_url", Text, true, nullptr, nullptr, None) \
  X(image_blossom_masculine_url, "image_blossom_masculine_url", Text, true, nullptr, nullptr, None) \
  X(image_fruit_url, "image_fruit_url", Text, true, nullptr, nullptr, None) \
  X(image_fruit_tree_url, "image_fruit_tree_url", Text, true, nullptr, nullptr, None) \
  X(pricePerKg, "price_per_kg", Real, true, nullptr, nullptr, None) \
  X(kwhPerRm, "kwh_per_rm", Integer, true, nullptr, nullptr, None) \
  X(planningImages, "planning_images", Text, true, nullptr, nullptr, None) \
  X(hasPhoto, "has_photo", Boolean, false, "1", nullptr, None) \
  X(careLevel, "care_level", Integer, true, nullptr, nullptr, None) \
  X(fruitWeight, "fruit_weight", Real, true, nullptr, nullptr, None) \
  X(vitamins, "vitamins", Text, true, nullptr, nullptr, None) \
  X(wildBeeSpecies, "wild_bee_species", Integer, true, nullptr, nullptr, None) \
  X(butterflySpecies, "butterfly_species", Integer, true, nullptr, nullptr, None) \
  X(beetleSpecies, "beetle_species", Integer, true, nullptr, nullptr, None) \
  X(caterpillarHost, "caterpillar_host", Boolean, true, nullptr, nullptr, None) \
  X(birdValue, "bird_value", Integer, true, nullptr, nullptr, None) \
  X(wildlifeValue, "wildlife_value", Integer, true, nullptr, nullptr, None) \
  X(nativeRegions, "native_regions", Text, true, nullptr, nullptr, None) \
  X(introducedRegions, "introduced_regions", Text, true, nullptr, nullptr, None) \
  X(invasiveRegions, "invasive_regions", Text, true, nullptr, nullptr, None) \
  X(nativeDach, "native_dach", Boolean, true, nullptr, nullptr, None) \
  X(euInvasiveListed, "eu_invasive_listed", Boolean, true, nullptr, nullptr, None) \
  X(wildlifeMeta, "wildlife_meta", Text, true, nullptr, nullptr, None) \
  X(usage, "usage", Text, true, nullptr, nullptr, None) \
  X(edibleTextLong, "edible_text_long", Text, true, nullptr, nullptr, None) \
  X(medicineTextLong, "medicine_text_long", Text, true, nullptr, nullptr, None) \
  X(blossomSpan, "blossom_span", Text, true, nullptr, nullptr, None) \
  X(harvestFruitSpan, "harvest_fruit_span", Text, true, nullptr, nullptr, None) \
  X(mycorrhiza, "mycorrhiza", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_USERS(X) \
  X(id, "id", Text, false, nullptr, nullptr, None) \
  X(firstName, "first_name", Text, false, nullptr, nullptr, None) \
  X(lastName, "last_name", Text, false, nullptr, nullptr, None) \
  X(email, "email", Text, false, nullptr, nullptr, None) \
  X(customerId, "customer_id", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_TABLES_LAST_MODIFIED(X) \
  X(table_name, "table_name", Text, false, nullptr, nullptr, None) \
  X(last_modified, "last_modified", DateTime, false, nullptr, nullptr, None)

#define GRV_COLUMNS_FAVORITES(X) \
  X(user_id, "user_id", Text, false, nullptr, nullptr, None) \
  X(timestamp, "timestamp", DateTime, false, nullptr, nullptr, None) \
  X(favorite_plants, "favorite_plants", IntList, false, nullptr, nullptr, None)

#define GRV_COLUMNS_DAY_PLANTS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(fk_plant, "fk_plant", Integer, false, nullptr, nullptr, None) \
  X(startDate, "start_date", DateTime, false, nullptr, nullptr, None)

#define GRV_COLUMNS_GARDENS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(userId, "user_id", Text, false, nullptr, nullptr, None) \
  X(name, "name", Text, false, nullptr, nullptr, None) \
  X(gardenType, "garden_type", GardenTypeIndex, true, nullptr, nullptr, None) \
  X(hardinessZone, "hardiness_zone", Integer, true, nullptr, nullptr, None) \
  X(soilType, "soil_type", SoilTypeIndex, true, nullptr, nullptr, None) \
  X(soilFertility, "soil_fertility", Integer, true, nullptr, nullptr, None) \
  X(soilConditions, "soil_conditions", Text, true, nullptr, nullptr, None) \
  X(landscapeType, "landscape_type", Text, true, nullptr, nullptr, None) \
  X(isActive, "is_active", Boolean, true, nullptr, nullptr, None) \
  X(location, "location", Text, true, nullptr, nullptr, None) \
  X(geoData, "geo_data", Text, true, nullptr, nullptr, None) \
  X(siteData, "site_data", Text, true, nullptr, nullptr, None) \
  X(roadmap, "roadmap", Text, true, nullptr, nullptr, None) \
  X(contestId, "contest_id", Text, true, nullptr, nullptr, None) \
  X(isContestTemplate, "is_contest_template", Boolean, false, "0", nullptr, None) \
  X(contestKept, "contest_kept", Boolean, false, "0", nullptr, None) \
  X(survivalRunId, "survival_run_id", Text, true, nullptr, nullptr, None) \
  X(size, "size", Integer, false, "1000", nullptr, None) \
  X(phValue, "ph_value", Real, true, nullptr, nullptr, None) \
  X(winterStart0, "winter_start0", Integer, false, "0", nullptr, None) \
  X(springStart1, "spring_start1", Integer, false, "50", nullptr, None) \
  X(summerStart4, "summer_start4", Integer, false, "140", nullptr, None) \
  X(autumnStart7, "autumn_start7", Integer, false, "240", nullptr, None) \
  X(creationDate, "creation_date", DateTime, true, nullptr, nullptr, None) \
  X(isPublic, "is_public", Boolean, false, "0", nullptr, None) \
  X(postalCode, "postal_code", Text, true, nullptr, nullptr, None) \
  X(countryCode, "country_code", Text, false, "'DE'", nullptr, None) \
  X(publicDescription, "public_description", Text, true, nullptr, nullptr, None) \
  X(coverImageUrl, "cover_image_url", Text, true, nullptr, nullptr, None) \
  X(tags, "tags", StringList, false, "'[]'", nullptr, None) \
  X(showOwner, "show_owner", Boolean, false, "1", nullptr, None) \
  X(unlockedAwards, "unlocked_awards", StringList, false, "'[]'", nullptr, None) \
  X(likesCount, "likes_count", Integer, false, "0", nullptr, None) \
  X(viewsCount, "views_count", Integer, false, "0", nullptr, None) \
  X(lastActivityAt, "last_activity_at", DateTime, true, nullptr, nullptr, None) \
  X(publicVisibility, "public_visibility", Text, false, "'private'", nullptr, None)

#define GRV_COLUMNS_GARDEN_PLANTS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(gardenId, "garden_id", Integer, false, nullptr, "REFERENCES gardens (id)", None) \
  X(plantId, "plant_id", Integer, false, nullptr, "REFERENCES plants (id)", None) \
  X(variant, "variant", Text, true, nullptr, nullptr, None) \
  X(plantVariety, "plant_variety", Integer, true, nullptr, nullptr, None) \
  X(germYear, "germ_year", Integer, true, nullptr, nullptr, None) \
  X(diameter, "diameter", Real, true, nullptr, nullptr, None) \
  X(addedOn, "added_on", DateTime, true, nullptr, nullptr, Milliseconds) \
  X(lastEditOn, "last_edit_on", DateTime, true, nullptr, nullptr, None) \
  X(sublayerPossible, "sublayer_possible", Boolean, false, "0", nullptr, None) \
  X(isPlanted, "is_planted", Boolean, false, "1", nullptr, None) \
  X(isHedge, "is_hedge", Boolean, false, "0", nullptr, None) \
  X(hedgeLength, "hedge_length", Real, true, nullptr, nullptr, None) \
  X(copies, "copies", Integer, false, "1", nullptr, None) \
  X(layer, "layer", Text, true, nullptr, nullptr, None) \
  X(plantStatus, "plant_status", Text, false, "'planted'", nullptr, None) \
  X(geoData, "geo_data", Text, true, nullptr, nullptr, None) \
  X(trunkDiameter, "trunk_diameter", Real, true, nullptr, nullptr, None) \
  X(height, "height", Real, true, nullptr, nullptr, None) \
  X(harvestPricePerKg, "harvest_price_per_kg", Real, true, nullptr, nullptr, None) \
  X(future_event, "future_event", Integer, true, nullptr, nullptr, None) \
  X(realYieldKg, "real_yield_kg", Real, true, nullptr, nullptr, None) \
  X(maxWidth, "max_width", Real, true, nullptr, nullptr, None) \
  X(maxHeight, "max_height", Real, true, nullptr, nullptr, None) \
  X(careVisits, "care_visits", Integer, true, nullptr, nullptr, None) \
  X(harvestVisits, "harvest_visits", Integer, true, nullptr, nullptr, None) \
  X(careMinutes, "care_minutes", Integer, true, nullptr, nullptr, None) \
  X(harvestMinutes, "harvest_minutes", Integer, true, nullptr, nullptr, None) \
  X(moreInfo, "more_info", Text, true, nullptr, nullptr, None) \
  X(isSynced, "is_synced", Boolean, false, "1", nullptr, None)

#define GRV_COLUMNS_GROUPS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(name, "name", Text, false, nullptr, nullptr, None) \
  X(gardenId, "garden_id", Integer, true, nullptr, nullptr, None) \
  X(type, "type", Text, true, nullptr, nullptr, None) \
  X(note, "note", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS(X) \
  X(gardenplantId, "gardenplant_id", Integer, false, nullptr, nullptr, None) \
  X(groupId, "group_id", Integer, false, nullptr, nullptr, None) \
  X(orderIndex, "order_index", Integer, false, "0", nullptr, None)

#define GRV_COLUMNS_GARDEN_PLANT_EVENTS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(gardenplantId, "gardenplant_id", Integer, false, nullptr, nullptr, None) \
  X(type, "type", Text, false, nullptr, nullptr, None) \
  X(eventDate, "event_date", DateTime, false, nullptr, nullptr, None) \
  X(note, "note", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_GARDEN_LAYERS(X) \
  X(id, "id", Integer, false, nullptr, nullptr, None) \
  X(gardenId, "garden_id", Integer, false, nullptr, "REFERENCES gardens (id)", None) \
  X(type, "type", Text, false, nullptr, nullptr, None) \
  X(title, "title", Text, true, nullptr, nullptr, None) \
  X(subtitle, "subtitle", Text, true, nullptr, nullptr, None) \
  X(geodata, "geodata", Text, true, nullptr, nullptr, None) \
  X(color, "color", Text, true, nullptr, nullptr, None) \
  X(opacity, "opacity", Real, true, nullptr, nullptr, None) \
  X(width, "width", Real, true, nullptr, nullptr, None) \
  X(createdAt, "created_at", DateTime, true, nullptr, nullptr, None) \
  X(updatedAt, "updated_at", DateTime, true, nullptr, nullptr, None) \
  X(rawJson, "raw_json", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_PENDING_OPS(X) \
  X(id, "id", Integer, false, nullptr, "PRIMARY KEY AUTOINCREMENT", None) \
  X(opType, "op_type", Text, false, nullptr, nullptr, None) \
  X(payloadJson, "payload_json", Text, false, nullptr, nullptr, None) \
  X(attemptCount, "attempt_count", Integer, false, "0", nullptr, None) \
  X(createdAt, "created_at", DateTime, false, nullptr, nullptr, None) \
  X(lastAttemptAt, "last_attempt_at", DateTime, true, nullptr, nullptr, None) \
  X(lastError, "last_error", Text, true, nullptr, nullptr, None) \
  X(userId, "user_id", Text, true, nullptr, nullptr, None) \
  X(opKey, "op_key", Text, true, nullptr, nullptr, None)

#define GRV_COLUMNS_NOTES(X) \
  X(id, "id", Text, false, nullptr, nullptr, None) \
  X(userId, "user_id", Text, false, nullptr, nullptr, None) \
  X(title, "title", Text, true, nullptr, nullptr, None) \
  X(content, "content", Text, true, nullptr, nullptr, None) \
  X(createdAt, "created_at", DateTime, false, nullptr, nullptr, Milliseconds) \
  X(lastModified, "last_modified", DateTime, true, nullptr, nullptr, None) \
  X(pinned, "pinned", Boolean, false, "0", nullptr, None) \
  X(isPublic, "is_public", Boolean, false, "0", nullptr, None) \
  X(storySharedAt, "story_shared_at", DateTime, true, nullptr, nullptr, None) \
  X(notebookId, "notebook_id", Text, true, nullptr, nullptr, None) \
  X(gardenId, "garden_id", Text, true, nullptr, nullptr, None) \
  X(gardenPlantId, "garden_plant_id", Text, true, nullptr, nullptr, None) \
  X(plantId, "plant_id", Text, true, nullptr, nullptr, None) \
  X(animalId, "animal_id", Text, true, nullptr, nullptr, None) \
  X(gardenanimalId, "gardenanimal_id", Text, true, nullptr, nullptr, None) \
  X(isSynced, "is_synced", Boolean, false, "1", nullptr, None) \
  X(deletedAt, "deleted_at", DateTime, true, nullptr, nullptr, None)

#define GRV_COLUMNS_NOTE_PHOTOS(X) \
  X(id, "id", Text, false, nullptr, nullptr, None) \
  X(noteId, "note_id", Text, false, nullptr, nullptr, None) \
  X(userId, "user_id", Text, false, nullptr, nullptr, None) \
  X(subtitle, "subtitle", Text, true, nullptr, nullptr, None) \
  X(uploadTime, "upload_time", DateTime, false, nullptr, nullptr, Milliseconds) \
  X(localPath, "local_path", Text, true, nullptr, nullptr, None) \
  X(remotePath, "remote_path", Text, true, nullptr, nullptr, None) \
  X(isSynced, "is_synced", Boolean, false, "1", nullptr, None) \
  X(deletedAt, "deleted_at", DateTime, true, nullptr, nullptr, None) \
  X(kind, "kind", Text, false, "'photo'", nullptr, None) \
  X(sizeBytes, "size_bytes", Integer, true, nullptr, nullptr, None)

#define GRV_COLUMNS_CLIENT_RECORDS(X) \
  X(entity, "entity", Text, false, nullptr, nullptr, None) \
  X(id, "id", Text, false, nullptr, nullptr, None) \
  X(scope, "scope", Text, false, nullptr, nullptr, None) \
  X(json, "json", Text, false, nullptr, nullptr, None) \
  X(isSynced, "is_synced", Boolean, false, "1", nullptr, None) \
  X(deletedAt, "deleted_at", DateTime, true, nullptr, nullptr, None)

