/*
 * Paints the spider picture in the editor's 178 x 360 box coordinates, scaled up to the stored 850
 * x 1714 size. The thread is painted first, then each right leg and its mirror on the left, front
 * to rear, then the body on top, which hides the thread's end and the leg roots. One seeded
 * juce::Random feeds the legs' bristles and then the body's hairs in that order, so adding or
 * reordering a draw call moves every later bristle.
 */
#include "ArtworkCommon.h"

// The 850 x 1714 spider hanging from its thread. The editor draws it into a 178 x 360 box,
// turned by 9 degrees and at 35 % opacity, so it is drawn here in that box's coordinates and
// kept light: dark greys would vanish into the background.
namespace artwork
{
    namespace
    {
        // The spider hangs head down on the box's centre line: the abdomen spans y 156 to 214, the
        // thorax 221 to 251 and the head 246 to 258.
        constexpr float boxWidth = 178.0f, boxHeight = 360.0f;
        constexpr float bodyX = 89.0f;
        constexpr float abdomenY = 186.0f, thoraxY = 236.0f;

        // Angles follow screen axes with y pointing down, so 90 degrees points down the box; polar
        // (30, 46) gives about (20.8, 21.6).
        juce::Point<float> polar (float length, float degrees)
        {
            auto a = juce::degreesToRadians (degrees);
            return { length * std::cos (a), length * std::sin (a) };
        }

        // A leg segment as a tapered, round-ended shape.
        juce::Path segment (juce::Point<float> a, juce::Point<float> b, float wa, float wb)
        {
            // n is the unit normal, so wa and wb are half-widths: a quadrilateral 2 wa wide at a
            // and 2 wb wide at b, with a circle at each end for round joints.
            auto dir = (b - a) / a.getDistanceFrom (b);
            juce::Point<float> n (-dir.y, dir.x);
            juce::Path p;
            p.startNewSubPath (a + n * wa);
            p.lineTo (b + n * wb);
            p.lineTo (b - n * wb);
            p.lineTo (a - n * wa);
            p.closeSubPath();
            p.addEllipse (a.x - wa, a.y - wa, 2 * wa, 2 * wa);
            p.addEllipse (b.x - wb, b.y - wb, 2 * wb, 2 * wb);
            return p;
        }

        struct Leg
        {
            float direction; // degrees, 0 = right, 90 = down
            float lengths[3];
        };

        // Right-hand legs, front to rear; the left side mirrors them.
        constexpr Leg legs[] = {
            { 70.0f, { 30.0f, 34.0f, 20.0f } },
            { 28.0f, { 29.0f, 31.0f, 17.0f } },
            { -14.0f, { 27.0f, 29.0f, 16.0f } },
            { -52.0f, { 30.0f, 33.0f, 19.0f } },
        };

        void paintLeg (juce::Graphics& g, const Leg& leg, float side, juce::Random& random)
        {
            // mirror reflects an angle about the vertical (70 becomes 110), bend flips sign and
            // the base moves to bodyX - 9, so each left leg mirrors its right one except for its
            // bristles.
            auto mirror = [side] (float degrees) { return side > 0 ? degrees : 180.0f - degrees; };
            // The knee rises away from the body, the lower leg bends back towards the tip.
            auto bend = side > 0 ? -1.0f : 1.0f;
            // Worked case for the right front leg: the base is at (98, 241.4), and the knee, 30
            // pixels out at 46 degrees, lands near (118.8, 263.0); the lower segments point at 88
            // and 108 degrees. Direction -52 puts its base higher, at y 230.4.
            auto base = juce::Point<float> (bodyX + side * 9.0f, thoraxY + (leg.direction - 10.0f) * 0.09f);
            auto knee = base + polar (leg.lengths[0], mirror (leg.direction) + bend * 24.0f * side * side);
            auto ankle = knee + polar (leg.lengths[1], mirror (leg.direction) - bend * 18.0f);
            auto tip = ankle + polar (leg.lengths[2], mirror (leg.direction) - bend * 38.0f);

            juce::Path path;
            path.addPath (segment (base, knee, 3.2f, 2.6f));
            path.addPath (segment (knee, ankle, 2.5f, 1.6f));
            path.addPath (segment (ankle, tip, 1.5f, 0.5f));
            path.setUsingNonZeroWinding (true);

            drawSoftShadow (g, path, juce::Colours::black.withAlpha (0.55f), 4, { 2, 3 });
            auto bounds = path.getBounds();
            // The gradient spans this leg's own bounds, so each leg is lit from its own upper left
            // to its own lower right.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffcfd2d8), bounds.getX(), bounds.getY(),
                                                     juce::Colour (0xff6c7078), bounds.getRight(), bounds.getBottom(), false));
            g.fillPath (path);
            g.setColour (juce::Colour (0x70ffffff));
            g.strokePath (path, juce::PathStrokeType (0.35f), juce::AffineTransform::translation (-0.3f, -0.3f));

            // Bristles along the lower segments.
            g.setColour (juce::Colour (0x90e8eaee));
            // Seven bristles on each of the two lower segments, 112 over the eight legs. Each is
            // placed at a random point along the segment, turned 0.9 radians to either side and
            // 1.5 to 3.5 box pixels long.
            for (auto [from, to] : { std::pair { knee, ankle }, std::pair { ankle, tip } })
            {
                for (int i = 0; i < 7; ++i)
                {
                    auto t = random.nextFloat();
                    auto p = from + (to - from) * t;
                    auto angle = std::atan2 (to.y - from.y, to.x - from.x) + (random.nextBool() ? 0.9f : -0.9f);
                    auto length = 1.5f + 2.0f * random.nextFloat();
                    g.drawLine (p.x, p.y, p.x + length * std::cos (angle), p.y + length * std::sin (angle), 0.3f);
                }
            }
        }

        // The thread fades in from transparent at the top and ends at y 158, two pixels inside the
        // abdomen's top edge, so the body painted later covers its end.
        void paintThread (juce::Graphics& g)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffff), bodyX, 0.0f,
                                                     juce::Colour (0xd0ffffff), bodyX, abdomenY - 30.0f, false));
            g.fillRect (juce::Rectangle<float> (bodyX - 0.35f, 0.0f, 0.7f, abdomenY - 28.0f));
        }

        void paintBody (juce::Graphics& g, juce::Random& random)
        {
            juce::Path abdomen, thorax, head;
            abdomen.addEllipse (bodyX - 22.0f, abdomenY - 30.0f, 44.0f, 58.0f);
            thorax.addEllipse (bodyX - 14.0f, thoraxY - 15.0f, 28.0f, 30.0f);
            head.addEllipse (bodyX - 8.0f, thoraxY + 10.0f, 16.0f, 12.0f);

            juce::Path all;
            all.addPath (abdomen);
            all.addPath (thorax);
            all.addPath (head);
            all.setUsingNonZeroWinding (true);
            // One shadow for the union of all three parts, drawn before any fill so that no part
            // casts a shadow onto another.
            drawSoftShadow (g, all, juce::Colours::black.withAlpha (0.6f), 6, { 3, 4 });

            // A radial fill, bright at 30 % across and 25 % down the part's bounds and dark
            // towards its lower right corner, gives each part an upper-left highlight.
            auto shade = [&g] (const juce::Path& p, juce::Colour lit, juce::Colour dark) {
                auto b = p.getBounds();
                juce::ColourGradient gradient (lit, b.getX() + b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.25f,
                                               dark, b.getRight(), b.getBottom(), true);
                g.setGradientFill (gradient);
                g.fillPath (p);
            };

            shade (abdomen, juce::Colour (0xffe2e5ea), juce::Colour (0xff50545c));

            // Markings down the back: a row of chevrons that narrows towards the spinnerets.
            for (int i = 0; i < 5; ++i)
            {
                // Chevron 0 sits at y 204 with half-width 12. Each next one is 9 higher and 1.8
                // narrower, ending at y 168 with half-width 4.8, nearer the thread. A dark stroke,
                // then a thin light one shifted up, gives each mark a ridge.
                auto y = abdomenY + 18.0f - (float) i * 9.0f;
                auto w = 12.0f - (float) i * 1.8f;
                juce::Path chevron;
                chevron.startNewSubPath (bodyX - w, y - 3.0f);
                chevron.lineTo (bodyX, y + 2.0f);
                chevron.lineTo (bodyX + w, y - 3.0f);
                g.setColour (juce::Colour (0x90202226));
                g.strokePath (chevron, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.setColour (juce::Colour (0x50ffffff));
                g.strokePath (chevron, juce::PathStrokeType (0.6f), juce::AffineTransform::translation (-0.4f, -1.2f));
            }

            shade (thorax, juce::Colour (0xffd6d9df), juce::Colour (0xff474a52));
            g.setColour (juce::Colour (0x60202226));
            g.drawLine (bodyX, thoraxY - 10.0f, bodyX, thoraxY + 8.0f, 1.2f);
            shade (head, juce::Colour (0xffcdd0d6), juce::Colour (0xff40434a));

            // Eyes and fangs.
            for (auto dx : { -3.5f, 3.5f })
            {
                g.setColour (juce::Colour (0xff101114));
                g.fillEllipse (bodyX + dx - 1.6f, thoraxY + 13.0f, 3.2f, 3.2f);
                g.setColour (juce::Colour (0xc0ffffff));
                g.fillEllipse (bodyX + dx - 1.0f, thoraxY + 13.4f, 1.0f, 1.0f);
                juce::Path fang;
                fang.startNewSubPath (bodyX + dx, thoraxY + 20.0f);
                fang.quadraticTo (bodyX + dx * 1.6f, thoraxY + 26.0f, bodyX + dx * 0.6f, thoraxY + 29.0f);
                g.setColour (juce::Colour (0xff2a2c31));
                g.strokePath (fang, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // Fine hair along the abdomen's outline.
            g.setColour (juce::Colour (0x80e6e8ec));
            for (int i = 0; i < 90; ++i)
            {
                // The hair roots lie on the abdomen's own outline (radii 22 and 29 about (89,
                // 185)). Each hair points outwards within 0.4 radians of its angle.
                auto a = random.nextFloat() * 2.0f * pi;
                auto p = juce::Point<float> (bodyX + 22.0f * std::cos (a), abdomenY - 1.0f + 29.0f * std::sin (a));
                auto length = 1.2f + 1.8f * random.nextFloat();
                auto out = a + (random.nextFloat() - 0.5f) * 0.8f;
                g.drawLine (p.x, p.y, p.x + length * std::cos (out), p.y + length * 1.1f * std::sin (out), 0.3f);
            }
        }
    }

    juce::Image paintSpider()
    {
        auto image = makeTransparentImage (850, 1714);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (850.0f / boxWidth, 1714.0f / boxHeight));
        juce::Random random (0x5b1de5);

        paintThread (g);
        for (auto& leg : legs)
        {
            paintLeg (g, leg, 1.0f, random);
            paintLeg (g, leg, -1.0f, random);
        }
        paintBody (g, random);
        return image;
    }
}
