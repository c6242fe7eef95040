// The framework's properties, one row each; adding a property means adding its row here.
//
//   SW_XML_PROPERTY(enumerator, number, name, read, target, apply...)
//
// - number: the id that content and callers rely on; a row is never renumbered. Ids 1-24 and
//   82-84 are unused; other modules book theirs from 85 on.
// - read: how the text (macros expanded) becomes `value`: Text (as it stands), Number, Whole,
//   Flag, Point, Size, Rect, Color, Strech or Blend, through the common strTo* readers.
//   NotDispatched: the table has no entry; the property reaches only the node's hooks.
// - target: the node kind the property applies to, as `target`; on any other node the
//   property is a logged content error (and counts as handled).
// - apply: statements on `target` and `value`; `written` is the text before its macros were
//   expanded.
//
// No include guard: the includer defines SW_XML_PROPERTY and includes this file where it
// wants the rows. Only xmlProperties.cpp compiles the last three columns.

SW_XML_PROPERTY(kType, 25, "type", Text, Node, ) // consumed by the loader
SW_XML_PROPERTY(kPos, 26, "pos", Point, Node, target.setPosition(value))
SW_XML_PROPERTY(kX, 27, "x", Number, Node, target.setPositionX(value))
SW_XML_PROPERTY(kY, 28, "y", Number, Node, target.setPositionY(value))
SW_XML_PROPERTY(kPosInterval, 29, "posinterval", Text, Node, setPositionByInterval(target, value))
SW_XML_PROPERTY(kPosRadius, 30, "posradius", Text, Node, setPositionByRadius(target, value))
SW_XML_PROPERTY(kScale, 31, "scale", Point, Node, target.setScale(value.x, value.y))
SW_XML_PROPERTY(kRotation, 32, "rotation", Number, Node, target.setRotation(value))
SW_XML_PROPERTY(kStrech, 33, "strech", Strech, Node, setStrech(target, value))
SW_XML_PROPERTY(kSize, 34, "size", Size, Node, target.setContentSize(value))
SW_XML_PROPERTY(kVisible, 35, "visible", Flag, Node, target.setVisible(value))
SW_XML_PROPERTY(kZOrder, 36, "z", Whole, Node, target.setLocalZOrder(value))
SW_XML_PROPERTY(kGlobalZOrder, 37, "globalzorder", Whole, Node, target.setGlobalZOrder(float(value)))
SW_XML_PROPERTY(kCenter, 38, "center", Point, Node, target.setAnchorPoint(value))
SW_XML_PROPERTY(kTag, 39, "tag", Whole, Node, target.setTag(value))
SW_XML_PROPERTY(kCascadeColor, 40, "cascadecolor", Flag, Node, target.setCascadeColorEnabled(value))
SW_XML_PROPERTY(kCascadeOpacity, 41, "cascadeopacity", Flag, Node, target.setCascadeOpacityEnabled(value))
SW_XML_PROPERTY(kName, 42, "name", Text, Node, target.setName(value))
SW_XML_PROPERTY(kImage, 43, "image", Text, Node, setImage(target, value))
SW_XML_PROPERTY(kBlending, 44, "blending", Blend, Sprite, target.setBlendFunc(value))
SW_XML_PROPERTY(kAlias, 45, "alias", Flag, Node, setAlias(target, value))
SW_XML_PROPERTY(kOpacity, 46, "opacity", Whole, Node, target.setOpacity(uint8_t(std::clamp(value, 0, 255))))
SW_XML_PROPERTY(kColor, 47, "color", Color, Node, target.setColor(value))
SW_XML_PROPERTY(kAnimation, 48, "animation", Text, Node, runAction(target, value))
SW_XML_PROPERTY(kAction, 49, "action", Text, Node, runAction(target, value))
SW_XML_PROPERTY(kImageNormal, 50, "imageN", Text, MenuItemProperties, target.setImageNormal(value))
SW_XML_PROPERTY(kImageSelected, 51, "imageS", Text, MenuItemProperties, target.setImageSelected(value))
SW_XML_PROPERTY(kImageDisabled, 52, "imageD", Text, MenuItemProperties, target.setImageDisabled(value))
SW_XML_PROPERTY(kEnabled, 53, "enabled", Flag, Node, setEnabled(target, value))
SW_XML_PROPERTY(kText, 54, "text", Text, Node, setText(target, written, value))
SW_XML_PROPERTY(kFont, 55, "font", Text, Node, setFont(target, value))
SW_XML_PROPERTY(kFontTTF, 56, "fontttf", Text, Node, setFontTTF(target, value))
SW_XML_PROPERTY(kFontSize, 57, "fontsize", Whole, Node, setFontSize(target, value))
SW_XML_PROPERTY(kTextWidth, 58, "textwidth", Number, Label, target.setMaxLineWidth(value))
SW_XML_PROPERTY(kTextAlign, 59, "textalign", Text, Label, target.setAlignment(strToAlignment(value)))
SW_XML_PROPERTY(kMenuCallBack, 60, "callback", Text, MenuItem,
                target.setCallback(get_callback_by_description(value)))
SW_XML_PROPERTY(kScaleEffect, 61, "scale_effect", Flag, MenuItemProperties, target.useScaleEffect(value))
SW_XML_PROPERTY(kSound, 62, "sound", Text, MenuItemProperties, target.setSound(value))
SW_XML_PROPERTY(kPath, 63, "path", NotDispatched, Node, ) // read by the children builder
SW_XML_PROPERTY(kTemplate, 64, "template", NotDispatched, Node, )
SW_XML_PROPERTY(kAlignCols, 65, "cols", Whole, ScrollMenuProperties, target.setAlignedColums(value))
SW_XML_PROPERTY(kAlignStartPosition, 66, "alignstartpos", Point, ScrollMenuProperties,
                target.setAlignedStartPosition(value))
SW_XML_PROPERTY(kGridSize, 67, "gridsize", Size, ScrollMenuProperties, target.setGrisSize(value))
SW_XML_PROPERTY(kScissorRect, 68, "scissorrect", Rect, ScrollMenuProperties, target.setScissorRect(value))
SW_XML_PROPERTY(kScissorEnabled, 69, "scissorenabled", Flag, ScrollMenuProperties,
                target.setScissorEnabled(value))
SW_XML_PROPERTY(kScrollEnabled, 70, "scrollenabled", Flag, ScrollMenuProperties,
                target.setScrollEnabled(value))
SW_XML_PROPERTY(kAllowScrollByX, 71, "allowscrollbyx", Flag, ScrollMenuProperties,
                target.setAllowScrollByX(value))
SW_XML_PROPERTY(kAllowScrollByY, 72, "allowscrollbyy", Flag, ScrollMenuProperties,
                target.setAllowScrollByY(value))
SW_XML_PROPERTY(kDelayOnActivate, 73, "delayonactivate", Number, MenuItemProperties,
                target.setDelayOnActivate(value))
SW_XML_PROPERTY(kFolder, 74, "folder", Text, PanelProperties, target.setFolder(value))
SW_XML_PROPERTY(kDuration, 75, "duration", NotDispatched, Node, ) // node classes take it by id
SW_XML_PROPERTY(kHotLocalisation, 76, "hotlocalisation", Flag, TextProperties, target.useLocation(value))
SW_XML_PROPERTY(kProgressMidPoint, 77, "midpoint", Point, ProgressTimer, target.setMidpoint(value))
SW_XML_PROPERTY(kProgressPercent, 78, "percent", Number, ProgressTimer, target.setPercentage(value))
SW_XML_PROPERTY(kProgressBarRate, 79, "barrate", Point, ProgressTimer, target.setBarChangeRate(value))
SW_XML_PROPERTY(kProgressType, 80, "progresstype", Text, ProgressTimer, setProgressType(target, value))
SW_XML_PROPERTY(kResource, 81, "resource", Text, Node, initParticles(target, value))
